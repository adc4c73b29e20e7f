// A tool built against the installed package, as an engine tool is: its test main starts the
// toolkit once, on the display that run_headless.sh provides, with one frame that the tests
// put their windows into.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
class ToolApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "installed package");
    SetTopWindow(frame);
    return frame->Show();
  }
};

// Debian's toolkit has live assertions; by default they show a box that nobody answers here.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_str() << ": "
                                        << cond.utf8_str() << " " << msg.utf8_str();
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new ToolApp);  // wxEntryCleanup deletes it
  if (!wxEntryStart(argc, argv)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "FATAL: the toolkit did not start (DISPLAY=\"%s\")\n",
                 display ? display : "");
    return 2;
  }
  wxSetAssertHandler(FailOnAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int result = 1;
  if (wxTheApp->CallOnInit()) {
    result = RUN_ALL_TESTS();
    wxTheApp->GetTopWindow()->Destroy();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
