// GoogleTest main of the chunk editor's tests: the GUI test main of tests/support, with the
// editor's own application class in place of a bare one, so that its catch around every event
// handler is the one the tests meet.
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "chunkedit_app.h"
#include "support/test_assert.h"
#include "support/test_dialog.h"

namespace {
class kvx_CChunkEditTestApp : public kvx_CChunkEditApp {
 public:
  // No window: each test makes its own. No command-line parsing: the arguments left after
  // GoogleTest's are not the editor's.
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("GDK_BACKEND", "x11", 0);
  setenv("NO_AT_BRIDGE", "1", 0);                 // the accessibility bridge is slow and leaks
  wxApp::SetInstance(new kvx_CChunkEditTestApp);  // wxEntryCleanup deletes it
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
