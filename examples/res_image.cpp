// A texture of the engine's resources in a window: the folder resource manager finds it by
// name, kvx_CGuiUtilResUtil::LoadWxImage reads the TGA into a colour image and a grey image of
// its alpha, and two bitmaps show them. A resource that cannot be shown gets a line that says
// why.
//
// Built with the project as example_res_image; run it as
//   example_res_image [FOLDER [NAME]]   (default: samples textures/brick.tga)
#include <wx/wx.h>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_resutil.h"
#include "util/msg/util_msghandler.h"

namespace {
class ResImageFrame : public wxFrame {
 public:
  // The frame keeps nothing of resMgr: the images are its own once loaded.
  ResImageFrame(kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName)
      : wxFrame(nullptr, wxID_ANY, kvx_GuiInterfWxStrOfEngStr(resName)) {
    // The TGA reader reports a bad file here; without a handler it would throw.
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    wxImage color;
    wxImage alpha;
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), resName, resMgr, resName, color, alpha);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (color.IsOk()) {
      // A bitmap of an invalid image would assert, so only a loaded image gets one.
      colorView = new wxStaticBitmap(this, wxID_ANY, wxBitmap(color));
      alphaView = new wxStaticBitmap(this, wxID_ANY, wxBitmap(alpha));
      sizer->Add(colorView, 0, wxALL, 8);
      sizer->Add(alphaView, 0, wxALL, 8);
    } else {
      const auto& records = handler->GetRecords();
      const wxString why = records.empty()
                               ? "No such resource"
                               : kvx_GuiInterfWxStrOfEngStr(records.front().msg.CalcStdText());
      note = new wxStaticText(this, wxID_ANY, why);
      sizer->Add(note, 0, wxALL, 8);
    }
    SetSizerAndFit(sizer);
  }

  // What the frame shows: the two bitmaps, or the note.
  wxStaticBitmap* GetColorView() const { return colorView; }
  wxStaticBitmap* GetAlphaView() const { return alphaView; }
  wxStaticText* GetNote() const { return note; }

 private:
  wxStaticBitmap* colorView = nullptr;
  wxStaticBitmap* alphaView = nullptr;
  wxStaticText* note = nullptr;
};
}  // namespace

class ResImageApp : public wxApp {
 public:
  bool OnInit() override {
    const wxString root = argc > 1 ? argv[1] : wxString("samples");
    const wxString name = argc > 2 ? argv[2] : wxString("textures/brick.tga");
    kvx_CCompResMgrFolder resMgr(kvx_GuiInterfEngStrOfWxStr(root));
    (new ResImageFrame(&resMgr, kvx_GuiInterfEngStrOfWxStr(name)))->Show();
    return true;
  }
};

wxIMPLEMENT_APP(ResImageApp);
