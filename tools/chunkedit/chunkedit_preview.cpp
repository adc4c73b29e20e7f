#include "chunkedit_preview.h"

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_resutil.h"
#include "util/msg/util_msghandler.h"

namespace {
constexpr int kViewSize = 128;

bool EndsWith(const kvx_CUtilStr& name, const char* suffix) {
  const wxString text = kvx_GuiInterfWxStrOfEngStr(name).Lower();
  return text.EndsWith(suffix);
}

wxImage AlphaOf(const wxImage& image) {
  wxImage alpha(image.GetWidth(), image.GetHeight());
  unsigned char* grey = alpha.GetData();
  const int pixels = image.GetWidth() * image.GetHeight();
  for (int i = 0; i < pixels; ++i) {
    const unsigned char value = image.HasAlpha() ? image.GetAlpha()[i] : 255;
    grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = value;
  }
  return alpha;
}

wxBitmap Fitted(const wxImage& image) {
  if (!image.IsOk()) return wxBitmap(kViewSize, kViewSize);
  const double scale =
      std::min(double(kViewSize) / image.GetWidth(), double(kViewSize) / image.GetHeight());
  const int width = std::max(1, int(image.GetWidth() * scale));
  const int height = std::max(1, int(image.GetHeight() * scale));
  return wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_NEAREST));
}
}  // namespace

kvx_CChunkEditPreview::kvx_CChunkEditPreview(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  colorView = new wxStaticBitmap(this, wxID_ANY, wxBitmap(kViewSize, kViewSize));
  alphaView = new wxStaticBitmap(this, wxID_ANY, wxBitmap(kViewSize, kViewSize));
  label = new wxStaticText(this, wxID_ANY, "Select an entry that names a .tga or .png texture.");
  auto* images = new wxBoxSizer(wxHORIZONTAL);
  images->Add(colorView, 0, wxALL, 4);
  images->Add(alphaView, 0, wxALL, 4);
  images->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);
  SetSizer(images);
}

kvx_CChunkEditPreview::~kvx_CChunkEditPreview() = default;

void kvx_CChunkEditPreview::SetRoot(const kvx_CUtilStr& folder) {
  resMgr = std::make_unique<kvx_CCompResMgrFolder>(folder);
}

void kvx_CChunkEditPreview::ShowTexture(const kvx_CUtilStr& resName) {
  wxImage color, alpha;
  status.clear();
  const bool tga = EndsWith(resName, ".tga");
  if (!tga && !EndsWith(resName, ".png")) {
    status = "No texture.";
  } else {
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
    if (tga) {
      kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), resName, resMgr.get(), resName, color, alpha);
    } else {
      kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), resName, resMgr.get(), resName, color);
      if (color.IsOk()) alpha = AlphaOf(color);
    }
    for (const kvx_CUtilMsgHandler::Record& record : handler->GetRecords()) {
      status = kvx_GuiInterfWxStrOfEngStr(record.msg.CalcStdText());
    }
    if (!color.IsOk() && status.empty())
      status = "Not found: " + kvx_GuiInterfWxStrOfEngStr(resName);
  }
  hasImage = color.IsOk();
  Present(color, alpha);
  label->SetLabel(hasImage ? kvx_GuiInterfWxStrOfEngStr(resName) +
                                 wxString::Format("\n%d x %d, colour and alpha", color.GetWidth(),
                                                  color.GetHeight())
                           : status);
  Layout();
}

void kvx_CChunkEditPreview::Present(const wxImage& color, const wxImage& alpha) {
  colorView->SetBitmap(Fitted(color));
  alphaView->SetBitmap(Fitted(alpha));
}
