#include "gui/util/gui_util_resutil.h"

#include <wx/image.h>
#include <wx/log.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "comp/resmgr/comp_resmgr.h"
#include "gui/interf/gui_interf_str.h"
#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_rawblock.h"

namespace {
struct FreeBuffer {
  void operator()(unsigned char* buffer) const noexcept { std::free(buffer); }
};
// A pixel buffer of the kind a wxImage takes over and releases with free.
using ImageBuffer = std::unique_ptr<unsigned char, FreeBuffer>;

// What a call asks of the manager: the resource as named, for reading, with a file path.
struct OpenedResource {
  kvx_CUtilStr path;
  kvx_CUtilPtr<kvx_CUtilStream> stream;

  OpenedResource(kvx_CCompResMgr& resMgr, const kvx_CUtilStr& info, const kvx_CUtilStr& resName) {
    bool isCopy = false;
    resMgr.OpenResource(info, resName, true, kvx_CCompResMgr::VariantBase, path, stream, isCopy,
                        kvx_CCompResMgr::ModeRead);
  }
};

// The bytes of one RGB image of the bitmap's size; 0 when it has no pixels or the toolkit
// cannot hold it: wxImage computes its byte counts in int.
std::size_t RgbBytesOf(const kvx_CUtilBitmap& bitmap) {
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return 0;
  // Each side is at most INT_MAX, so the product times 3 stays below 2^64.
  const std::uint64_t bytes =
      std::uint64_t(bitmap.GetWidth()) * std::uint64_t(bitmap.GetHeight()) * 3;
  return bytes <= INT_MAX ? static_cast<std::size_t>(bytes) : 0;
}

// The image takes the buffer over once it exists; until then the buffer frees itself.
wxImage ImageOnBuffer(int width, int height, ImageBuffer& buffer) {
  wxImage image(width, height, buffer.get(), false);
  buffer.release();
  return image;
}

ImageBuffer AllocBuffer(std::size_t bytes) {
  ImageBuffer buffer(static_cast<unsigned char*>(std::malloc(bytes)));
  // A fresh buffer costs a page fault per page, more than the split itself.
  if (buffer) kvx_CUtilRawBlock::AdviseFullUse(buffer.get(), bytes);
  return buffer;
}

// Four bytes at `at` in memory order, the lowest byte of `bytes` first.
inline void StoreBytes(unsigned char* at, std::uint32_t bytes) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  bytes = __builtin_bswap32(bytes);
#endif
  std::memcpy(at, &bytes, 4);
}

// Red, green and blue of each pixel to color, its alpha three times to alpha. Four pixels go
// as three words into each buffer: byte by byte the loop runs at a third of that speed.
void SplitPixels(const std::uint32_t* pixel, std::size_t count, unsigned char* color,
                 unsigned char* alpha) {
  for (; count >= 4; count -= 4, pixel += 4, color += 12, alpha += 12) {
    const std::uint32_t v0 = pixel[0], v1 = pixel[1], v2 = pixel[2], v3 = pixel[3];
    StoreBytes(color, (v0 & 0xFFFFFF) | v1 << 24);
    StoreBytes(color + 4, (v1 >> 8 & 0xFFFF) | v2 << 16);
    StoreBytes(color + 8, (v2 >> 16 & 0xFF) | v3 << 8);
    const std::uint32_t a0 = v0 >> 24, a1 = v1 >> 24, a2 = v2 >> 24, a3 = v3 >> 24;
    StoreBytes(alpha, a0 * 0x010101 | a1 << 24);
    StoreBytes(alpha + 4, a1 * 0x0101 | a2 * 0x01010000);
    StoreBytes(alpha + 8, a2 | a3 * 0x01010100);
  }
  for (; count > 0; --count, ++pixel, color += 3, alpha += 3) {
    const std::uint32_t value = *pixel;
    color[0] = static_cast<unsigned char>(value);
    color[1] = static_cast<unsigned char>(value >> 8);
    color[2] = static_cast<unsigned char>(value >> 16);
    alpha[0] = alpha[1] = alpha[2] = static_cast<unsigned char>(value >> 24);
  }
}

// Both images or neither: the caller's images change only once both exist.
void SplitBitmap(const kvx_CUtilBitmap& bitmap, wxImage& colorImage, wxImage& alphaImage) {
  const std::size_t bytes = RgbBytesOf(bitmap);
  if (bytes == 0) return;
  ImageBuffer colorBuffer = AllocBuffer(bytes);
  if (!colorBuffer) return;
  ImageBuffer alphaBuffer = AllocBuffer(bytes);
  if (!alphaBuffer) return;
  SplitPixels(bitmap.GetPixels(), bytes / 3, colorBuffer.get(), alphaBuffer.get());
  wxImage newColor = ImageOnBuffer(bitmap.GetWidth(), bitmap.GetHeight(), colorBuffer);
  wxImage newAlpha = ImageOnBuffer(bitmap.GetWidth(), bitmap.GetHeight(), alphaBuffer);
  colorImage = newColor;
  alphaImage = newAlpha;
}
}  // namespace

// Releases the bitmap, then the stream, then the path.
void kvx_CGuiUtilResUtil::LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                                      kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName,
                                      wxImage& colorImage, wxImage& alphaImage) {
  if (!resMgr) return;
  const OpenedResource resource(*resMgr, info, resName);
  if (!resource.stream) return;
  const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap =
      kvx_CUtilTgaWork::Read(msgHandler, info, resource.stream.Get(), false);
  if (bitmap) SplitBitmap(*bitmap, colorImage, alphaImage);
}

// The toolkit reads the file by its path; the stream only tells that the resource exists.
void kvx_CGuiUtilResUtil::LoadWxImage(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                                      kvx_CCompResMgr* resMgr, const kvx_CUtilStr& resName,
                                      wxImage& image) {
  if (!resMgr) return;
  const OpenedResource resource(*resMgr, info, resName);
  if (!resource.stream) return;
  const wxString path = kvx_GuiInterfWxStrOfEngStr(resource.path);
  image = wxNullImage;
  {
    // The toolkit would log its own failure, which a tool shows as a pop-up.
    const wxLogNull noToolkitLog;
    image.LoadFile(path, wxBITMAP_TYPE_ANY, -1);
  }
  // A valid image has both sides of at least 1; a failed load leaves a null image.
  if (image.IsOk()) return;
  kvx_CUtilMsgHandler::ReportOrThrow(msgHandler, kvx_UtilSeverityError,
                                     "gui/core/gui_core_res.cannot_load_image",
                                     "Cannot load image \"[1]\". ", info, {resName});
}
