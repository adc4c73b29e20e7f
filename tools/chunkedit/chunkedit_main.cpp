// The chunk editor: chunkedit [--screenshot out.png | --timings] [file]
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <csignal>
#include <exception>
#include <memory>

#include "chunkedit_app.h"
#include "chunkedit_frame.h"
#include "chunkedit_preview.h"
#include "chunkedit_timings.h"
#include "chunkedit_tree.h"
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
    frame->Show();
    if (timings) {
      timer = std::make_unique<kvx_CChunkEditTimings>(frame, kvx_GuiInterfEngStrOfWxStr(file));
      return true;
    }
    // The window first: a large file takes a while to read, and the window says so meanwhile.
    if (!file.empty()) {
      frame->CallAfter([this, frame] {
        try {
          frame->OpenFile(kvx_GuiInterfEngStrOfWxStr(file));
          if (!screenshot.empty()) SelectTexture(*frame);
        } catch (...) {
          ReportFailure(nullptr, std::current_exception());
        }
      });
    }
    if (!screenshot.empty()) {
      timer = std::make_unique<ScreenshotTimer>(frame, screenshot);
      timer->Start(100);
    }
    return true;
  }

  int OnExit() override {
    const auto* shot = dynamic_cast<const ScreenshotTimer*>(timer.get());
    const auto* measured = dynamic_cast<const kvx_CChunkEditTimings*>(timer.get());
    const bool failed = (shot && !shot->succeeded) || (measured && !measured->succeeded);
    timer.reset();
    env.reset();
    return failed ? 1 : 0;
  }

  void OnInitCmdLine(wxCmdLineParser& parser) override {
    parser.AddOption("", "screenshot", "write a picture of the window to this PNG file and quit");
    parser.AddSwitch("", "timings",
                     "open the file, delete an entry, undo, save a copy; print the times");
    parser.AddParam("chunk file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    wxApp::OnInitCmdLine(parser);
  }
  bool OnCmdLineParsed(wxCmdLineParser& parser) override {
    parser.Found("screenshot", &screenshot);
    timings = parser.Found("timings");
    if (parser.GetParamCount()) file = parser.GetParam(0);
    return wxApp::OnCmdLineParsed(parser);
  }

 private:
  // The picture shows the whole tree and the preview too: every branch open, the first entry
  // that names a texture selected, sub-chunks searched in order.
  static bool SelectTexture(kvx_CChunkEditFrame& frame, const kvx_CChunkEditTree::Path& parent,
                            const kvx_CUtilRyxChunk& chunk) {
    for (int i = 0; i < chunk.GetCount(); ++i) {
      if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) {
        kvx_CChunkEditTree::Path path = parent;
        path.push_back(chunk.GetName(i));
        if (SelectTexture(frame, path, *sub)) return true;
        continue;
      }
      frame.GetTree()->SelectEntry(parent, i);
      if (frame.GetPreview()->HasImage()) return true;
    }
    return false;
  }
  static void SelectTexture(kvx_CChunkEditFrame& frame) {
    frame.GetTree()->ExpandAll();
    if (!SelectTexture(frame, {}, *frame.GetDoc().GetChunk())) frame.GetTree()->SelectEntry({}, 0);
  }

  std::unique_ptr<kvx_CGuiInterfEnvStd> env;
  std::unique_ptr<wxTimer> timer;
  wxString file;
  wxString screenshot;
  bool timings = false;
};

wxIMPLEMENT_APP(kvx_CChunkEditToolApp);
