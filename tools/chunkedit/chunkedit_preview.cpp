#include "chunkedit_preview.h"

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdint>
#include <cstring>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_resutil.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_stream.h"

namespace {
constexpr int kViewSize = 128;
// The largest texture decoded for the preview, in pixels. Decoding holds about ten bytes a
// pixel (the engine's bitmap, then colour and alpha images), so the bound keeps a preview
// under 700 MB; a small file may claim any size, a run-length encoded TGA up to 65535 x 65535.
constexpr std::uint64_t kMaxSide = 8192;
constexpr std::uint64_t kMaxPixels = kMaxSide * kMaxSide;

std::uint64_t BigEndian32(const unsigned char* bytes) {
  return std::uint64_t(bytes[0]) << 24 | std::uint64_t(bytes[1]) << 16 |
         std::uint64_t(bytes[2]) << 8 | bytes[3];
}

// Width and height from the header of a TGA or PNG file, read at the stream's start; false
// when the bytes are no such header (the decoder then tells what is wrong). The stream is set
// back to its start.
bool ReadSize(kvx_CUtilStream& stream, bool tga, std::uint64_t& width, std::uint64_t& height) {
  static const unsigned char kPngStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  unsigned char header[24];
  stream.SetPos(0, kvx_CUtilStream::OriginStart);
  const std::size_t got = stream.Read(header, sizeof header);
  stream.SetPos(0, kvx_CUtilStream::OriginStart);
  if (tga) {
    if (got < 18) return false;
    width = header[12] | unsigned(header[13]) << 8;
    height = header[14] | unsigned(header[15]) << 8;
    return true;
  }
  if (got < 24 || std::memcmp(header, kPngStart, sizeof kPngStart) != 0) return false;
  width = BigEndian32(header + 16);
  height = BigEndian32(header + 20);
  return true;
}

// Hands out one stream that is open already, so that the image is decoded from the very file
// whose size was checked.
class OpenedResMgr : public kvx_CCompResMgr {
 public:
  OpenedResMgr(const kvx_CUtilStr& path, const kvx_CUtilPtr<kvx_CUtilStream>& stream)
      : path(path), stream(stream) {}

  bool OpenResource(const kvx_CUtilStr&, const kvx_CUtilStr&, bool needPath, int variant,
                    kvx_CUtilStr& outPath, kvx_CUtilPtr<kvx_CUtilStream>& outStream,
                    bool& outIsCopy, int mode) override {
    outStream = nullptr;
    outIsCopy = false;
    if (variant != VariantBase || mode != ModeRead) return false;
    stream->SetPos(0, kvx_CUtilStream::OriginStart);
    if (needPath) outPath = path;
    outStream = stream;
    return true;
  }

 private:
  kvx_CUtilStr path;
  kvx_CUtilPtr<kvx_CUtilStream> stream;
};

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
  const double scale =
      std::min(double(kViewSize) / image.GetWidth(), double(kViewSize) / image.GetHeight());
  const int width = std::max(1, int(image.GetWidth() * scale));
  const int height = std::max(1, int(image.GetHeight() * scale));
  return wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_NEAREST));
}
}  // namespace

kvx_CChunkEditPreview::kvx_CChunkEditPreview(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  // Shown only with an image in them: an empty bitmap shows as a black square.
  colorView = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                 wxSize(kViewSize, kViewSize));
  alphaView = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                 wxSize(kViewSize, kViewSize));
  colorView->Hide();
  alphaView->Hide();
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
  const bool tga = EndsWith(resName, ".tga");
  status = tga || EndsWith(resName, ".png") ? Decode(resName, tga, color, alpha) : "No texture.";
  hasImage = color.IsOk();
  Present(color, alpha);
  label->SetLabel(hasImage ? kvx_GuiInterfWxStrOfEngStr(resName) +
                                 wxString::Format("\n%d x %d, colour and alpha", color.GetWidth(),
                                                  color.GetHeight())
                           : status);
  // The pane's height follows the views: the window around it gives it room again.
  InvalidateBestSize();
  GetParent()->Layout();
}

wxString kvx_CChunkEditPreview::Decode(const kvx_CUtilStr& resName, bool tga, wxImage& color,
                                       wxImage& alpha) {
  kvx_CUtilStr path;
  kvx_CUtilPtr<kvx_CUtilStream> stream;
  bool isCopy = false;
  if (!resMgr ||
      !resMgr->OpenResource(resName, resName, true, kvx_CCompResMgr::VariantBase, path, stream,
                            isCopy, kvx_CCompResMgr::ModeRead) ||
      !stream) {
    return "Not found: " + kvx_GuiInterfWxStrOfEngStr(resName);
  }
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  if (ReadSize(*stream, tga, width, height) && width * height > kMaxPixels) {
    return wxString::Format(
        "Too large to preview: %llu x %llu pixels.\nThe preview decodes up "
        "to %llu x %llu.",
        static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
        static_cast<unsigned long long>(kMaxSide), static_cast<unsigned long long>(kMaxSide));
  }
  OpenedResMgr opened(path, stream);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  if (tga) {
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), resName, &opened, resName, color, alpha);
  } else {
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), resName, &opened, resName, color);
    if (color.IsOk()) alpha = AlphaOf(color);
  }
  wxString reason;
  for (const kvx_CUtilMsgHandler::Record& record : handler->GetRecords()) {
    reason = kvx_GuiInterfWxStrOfEngStr(record.msg.CalcStdText());
  }
  if (!color.IsOk() && reason.empty())
    reason = "Cannot show " + kvx_GuiInterfWxStrOfEngStr(resName);
  return reason;
}

bool kvx_CChunkEditPreview::IsShowingViews() const {
  return colorView->IsShown() || alphaView->IsShown();
}

void kvx_CChunkEditPreview::Present(const wxImage& color, const wxImage& alpha) {
  const bool shown = color.IsOk() && alpha.IsOk();
  colorView->SetBitmap(shown ? Fitted(color) : wxNullBitmap);
  alphaView->SetBitmap(shown ? Fitted(alpha) : wxNullBitmap);
  colorView->Show(shown);
  alphaView->Show(shown);
}
