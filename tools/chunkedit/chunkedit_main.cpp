// The chunk editor: chunkedit [--screenshot out.png] [file]
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/timer.h>

#include <csignal>
#include <exception>
#include <memory>

#include "chunkedit_app.h"
#include "chunkedit_frame.h"
#include "chunkedit_preview.h"
#include "gui/interf/gui_interf_envstd.h"
#include "gui/interf/gui_interf_str.h"

namespace {
// Writes a picture of the frame once it is on screen and has painted, then ends the program.
class ScreenshotTimer : public wxTimer {
 public:
  // A handler of its own event rather than an override of Notify: so it runs under the
  // application's catch too.
  ScreenshotTimer(wxFrame* frame, wxString path) : frame(frame), path(std::move(path)) {
    Bind(wxEVT_TIMER, &ScreenshotTimer::OnTimer, this);
  }
  bool succeeded = false;

 private:
  void OnTimer(wxTimerEvent&) {
    if (!frame->IsShownOnScreen() || ++ticks < 5) return;
    Stop();
    const wxRect rect = frame->GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
      wxScreenDC screen;
      wxMemoryDC memory(shot);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    succeeded = shot.SaveFile(path, wxBITMAP_TYPE_PNG);
    wxTheApp->ExitMainLoop();
  }

  wxFrame* frame;
  wxString path;
  int ticks = 0;
};

}  // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP defines wxGetApp() for it.
class kvx_CChunkEditToolApp : public kvx_CChunkEditApp {
 public:
  bool OnInit() override {
    // A save past the file size limit must fail and be reported, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    wxInitAllImageHandlers();
    if (!wxApp::OnInit()) return false;
    env = std::make_unique<kvx_CGuiInterfEnvStd>();
    auto* frame = new kvx_CChunkEditFrame(env.get());
    // Not yet in the main loop, whose catch would tell the user.
    try {
      if (!file.empty()) frame->OpenFile(kvx_GuiInterfEngStrOfWxStr(file));
    } catch (...) {
      ReportFailure(nullptr, std::current_exception());
    }
    if (!screenshot.empty()) SelectTexture(*frame);
    frame->Show();
    if (!screenshot.empty()) {
      timer = std::make_unique<ScreenshotTimer>(frame, screenshot);
      timer->Start(100);
    }
    return true;
  }

  int OnExit() override {
    const bool failed = timer && !timer->succeeded;
    timer.reset();
    env.reset();
    return failed ? 1 : 0;
  }

  void OnInitCmdLine(wxCmdLineParser& parser) override {
    parser.AddOption("", "screenshot", "write a picture of the window to this PNG file and quit");
    parser.AddParam("chunk file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    wxApp::OnInitCmdLine(parser);
  }
  bool OnCmdLineParsed(wxCmdLineParser& parser) override {
    parser.Found("screenshot", &screenshot);
    if (parser.GetParamCount()) file = parser.GetParam(0);
    return wxApp::OnCmdLineParsed(parser);
  }

 private:
  // The picture shows the preview too: select the first entry that names a texture.
  static void SelectTexture(kvx_CChunkEditFrame& frame) {
    wxListBox* list = frame.GetList();
    for (unsigned i = 0; i < list->GetCount(); ++i) {
      list->SetSelection(i);
      wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
      select.SetInt(i);
      list->GetEventHandler()->ProcessEvent(select);
      if (frame.GetPreview()->HasImage()) return;
    }
    if (list->GetCount()) list->SetSelection(0);
  }

  std::unique_ptr<kvx_CGuiInterfEnvStd> env;
  std::unique_ptr<ScreenshotTimer> timer;
  wxString file;
  wxString screenshot;
};

wxIMPLEMENT_APP(kvx_CChunkEditToolApp);
