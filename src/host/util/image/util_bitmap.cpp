#include "util/image/util_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {
// Both sides are at most INT_MAX, so the product of two 32-bit values fits in 64 bits; only the
// byte count of the block can pass what size_t holds (on 32-bit systems).
std::size_t BlockSize(int width, int height) {
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  if (count > SIZE_MAX / sizeof(std::uint32_t)) throw std::bad_alloc();
  return static_cast<std::size_t>(count) * sizeof(std::uint32_t);
}
}  // namespace

kvx_CUtilBitmap::kvx_CUtilBitmap(int width, int height)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(BlockSize(this->width, this->height)) {
  pixels.AdviseFullUse();
}

kvx_CUtilBitmap::~kvx_CUtilBitmap() = default;
