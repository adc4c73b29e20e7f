#include "support/test_main.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/test_assert.h"
#include "support/test_dialog.h"

int kvx_TestMain(int argc, char** argv, wxApp* app) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("GDK_BACKEND", "x11", 0);
  setenv("NO_AT_BRIDGE", "1", 0);  // the accessibility bridge is slow and leaks
  wxApp::SetInstance(app);         // wxEntryCleanup deletes it
  if (!wxEntryStart(argc, argv)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "FATAL: wxWidgets/GTK initialisation failed (DISPLAY=\"%s\"); run the test "
                 "through tests/run_headless.sh\n",
                 display ? display : "");
    return 2;
  }
  wxSetAssertHandler(kvx_TestAssertHandler);
  // The GUI log target would show a modal box at the next idle time.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int result = 1;
  {
    kvx_CTestDialogSafetyNet safetyNet;
    safetyNet.Register();
    if (wxTheApp->CallOnInit()) result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
