#pragma once
// Engine resources as toolkit images.
#include "gui/util/gui_util_api.h"
#include "util/str/util_str.h"

class kvx_CCompResMgr;
class kvx_CUtilMsgHandler;
class wxImage;

// A null manager or a resource it does not hold leaves the caller's images as they were, and
// so does anything that keeps an image from being made; an exception passes to the caller with
// every temporary released.
class KVX_GUI_UTIL_API kvx_CGuiUtilResUtil {
 public:
  // Reads the resource as a TGA image and splits it, in storage order (first row on top), into
  // a colour image and a grey image of its alpha. Only the TGA reader reports, to msgHandler.
  static void LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                          kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName, wxImage& colorImage,
                          wxImage& alphaImage);

  // Loads the resource's file with the image handlers the tool registered. Once the resource
  // is found the image is cleared; if no image results, "cannot_load_image" (severity 2) goes
  // to msgHandler, or is thrown as kvx_CUtilMsg without one.
  static void LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                          kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName, wxImage& image);
};
