#pragma once
// Shows a texture that an entry names: colour and alpha side by side, read through the
// folder-backed resource manager rooted at the document's folder.
#include <wx/panel.h>

#include <memory>

#include "util/str/util_str.h"

class wxStaticBitmap;
class wxImage;
class wxStaticText;
class kvx_CCompResMgrFolder;

class kvx_CChunkEditPreview : public wxPanel {
 public:
  explicit kvx_CChunkEditPreview(wxWindow* parent);
  ~kvx_CChunkEditPreview() override;

  void SetRoot(const kvx_CUtilStr& folder);
  // A name ending in .tga goes through the engine's TGA reader, one ending in .png through the
  // toolkit's loader; anything else clears the preview. A texture whose header gives it more
  // than 8192 x 8192 pixels is not decoded: a note in the pane says so.
  void ShowTexture(const kvx_CUtilStr& resName);
  // What the last Show found: empty, or the reason nothing is shown.
  const wxString& GetStatus() const noexcept { return status; }
  bool HasImage() const noexcept { return hasImage; }
  // Whether the colour and alpha views are on show (they are only with an image in them).
  bool IsShowingViews() const;

 private:
  // Reads the texture into the images; the reason when there is none.
  wxString Decode(const kvx_CUtilStr& resName, bool tga, wxImage& color, wxImage& alpha);
  void Present(const wxImage& color, const wxImage& alpha);

  std::unique_ptr<kvx_CCompResMgrFolder> resMgr;
  wxStaticBitmap* colorView;
  wxStaticBitmap* alphaView;
  wxStaticText* label;
  wxString status;
  bool hasImage = false;
};
