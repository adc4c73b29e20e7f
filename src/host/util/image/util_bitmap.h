#pragma once
// An engine bitmap: width x height 32-bit pixels in one block, rows top first, each row left to
// right. A pixel holds red in its lowest byte, then green, blue and alpha (R | G<<8 | B<<16 |
// A<<24). Reference counted.
#include <cstddef>
#include <cstdint>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/stream/util_rawblock.h"

class KVX_UTIL_API kvx_CUtilBitmap : public kvx_CUtilPtrBase {
 public:
  // Pixels start undefined: whoever makes a bitmap writes every pixel. A negative size is taken
  // as 0. Throws std::bad_alloc.
  kvx_CUtilBitmap(int width, int height);
  ~kvx_CUtilBitmap() override;

  static std::uint32_t MakePixel(unsigned r, unsigned g, unsigned b, unsigned a) noexcept {
    return r | g << 8 | b << 16 | static_cast<std::uint32_t>(a) << 24;
  }

  int GetWidth() const noexcept { return width; }
  int GetHeight() const noexcept { return height; }
  std::uint32_t* GetPixels() noexcept { return pixels.Get<std::uint32_t>(); }
  const std::uint32_t* GetPixels() const noexcept { return pixels.Get<std::uint32_t>(); }
  std::uint32_t* GetRow(int y) noexcept { return GetPixels() + std::size_t(y) * width; }
  const std::uint32_t* GetRow(int y) const noexcept { return GetPixels() + std::size_t(y) * width; }

 private:
  int width;
  int height;
  kvx_CUtilRawBlock pixels;
};
