#pragma once
#include "gui/util/gui_util_api.h"
#include "util/str/util_str.h"

class kvx_CCompResMgr;
class kvx_CUtilMsgHandler;
class wxImage;

/// Engine resources as toolkit images.
///
/// Both forms ask resMgr for resName as named, for reading and with a file path
/// (kvx_CCompResMgr::OpenResource); info is the context of every report. A null manager or a
/// resource it does not hold leaves the caller's images as they were, without a report; an
/// exception passes to the caller with every temporary released. The images own their pixels
/// (buffers from `malloc`, as the toolkit frees them).
/// \ingroup resources
class KVX_GUI_UTIL_API kvx_CGuiUtilResUtil {
 public:
  /// Reads the resource as a TGA image and splits it, top row on top whatever the file's
  /// origin, into a colour image and a grey image of its alpha (0xFF where the file has none).
  ///
  /// Only the TGA reader reports, to msgHandler under the report-or-throw rule (codes
  /// "util/image/util_tgawork.*": without a handler a bad file throws). A bad file, or an image
  /// too large for the toolkit's images (3 bytes a pixel must fit an int) or for memory, leaves
  /// both images as they were: they change together or not at all.
  static void LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                          kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName, wxImage& colorImage,
                          wxImage& alphaImage);

  /// Loads the resource's file by its path with the image handlers the tool registered
  /// (`wxInitAllImageHandlers`, or `wxImage::AddHandler`; the toolkit knows only BMP without
  /// them). Once the resource is found the image is cleared; if no image results,
  /// "gui/core/gui_core_res.cannot_load_image" (severity 2, resName as its item [1]) goes to
  /// msgHandler, or is thrown as kvx_CUtilMsg without one. The toolkit's own log of the failure
  /// is silenced, so no pop-up shows it.
  static void LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                          kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName, wxImage& image);
};
