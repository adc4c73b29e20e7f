#pragma once
#include <cstddef>
#include <cstdint>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/stream/util_rawblock.h"

/// An engine bitmap: width x height 32-bit pixels in one block, rows top first, each row left to
/// right. A pixel holds red in its lowest byte, then green, blue and alpha (R | G<<8 | B<<16 |
/// A<<24, as MakePixel makes it).
///
/// Reference counted: make it with new and hold it in a kvx_CUtilPtr. The bitmap owns its
/// block of pixels, from the array hooks, and keeps its size for its lifetime; it is not
/// copyable. kvx_CUtilTgaWork reads and writes bitmaps.
/// \ingroup host_image
class KVX_UTIL_API kvx_CUtilBitmap : public kvx_CUtilPtrBase {
 public:
  /// A bitmap of width x height pixels. Pixels start undefined: whoever makes a bitmap writes
  /// every pixel. A negative size is taken as 0. Throws std::bad_alloc.
  kvx_CUtilBitmap(int width, int height);
  ~kvx_CUtilBitmap() override;

  /// The pixel of red r, green g, blue b and alpha a, each 0 to 255.
  static std::uint32_t MakePixel(unsigned r, unsigned g, unsigned b, unsigned a) noexcept {
    return r | g << 8 | b << 16 | static_cast<std::uint32_t>(a) << 24;
  }

  /// The width in pixels, 0 or more.
  int GetWidth() const noexcept { return width; }
  /// The height in pixels, 0 or more.
  int GetHeight() const noexcept { return height; }
  /// The width x height pixels, row after row; null for a bitmap without pixels.
  std::uint32_t* GetPixels() noexcept { return pixels.Get<std::uint32_t>(); }
  /// The same, read only.
  const std::uint32_t* GetPixels() const noexcept { return pixels.Get<std::uint32_t>(); }
  /// The width pixels of row y, 0 being the top; y must lie in 0 to height - 1 (unchecked).
  std::uint32_t* GetRow(int y) noexcept { return GetPixels() + std::size_t(y) * width; }
  /// The same, read only.
  const std::uint32_t* GetRow(int y) const noexcept { return GetPixels() + std::size_t(y) * width; }

 private:
  int width;
  int height;
  kvx_CUtilRawBlock pixels;
};
