/*
 * Converts TGA file pixels to 32-bit bitmap pixels and back. GetConvert picks a function
 * instantiated for one kind and its byte size, so a caller chooses once and then converts whole
 * stretches. ConvertDirect builds the colours from the file bytes through PixelAt; ConvertIndexed
 * looks them up in the caller's map. Encode goes the other way, one pixel at a time.
 */
#include "util/image/util_tgapixel_p.h"

namespace {
using Kind = kvx_CUtilTgaPixel::Kind;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The masks drop bit 15, so the caller passes alpha separately. Value 0x7C00 has r = Expand5(31) =
// 255, which with opaque alpha gives 0xFF0000FF.
std::uint32_t OfRgb16(unsigned value, std::uint32_t alpha) noexcept {
  const unsigned r = kvx_CUtilTgaPixel::Expand5(value >> 10 & 0x1F);
  const unsigned g = kvx_CUtilTgaPixel::Expand5(value >> 5 & 0x1F);
  const unsigned b = kvx_CUtilTgaPixel::Expand5(value & 0x1F);
  return r | g << 8 | b << 16 | alpha;
}

template <Kind kind>
std::uint32_t PixelAt(const unsigned char* p) noexcept {
  switch (kind) {
    case Kind::Grey8:
      // The multiplication copies the grey into three channels: 0x80 becomes 0x808080.
      return p[0] * 0x010101u | kOpaque;
    case Kind::GreyAlpha16:
      return p[0] * 0x010101u | std::uint32_t(p[1]) << 24;
    case Kind::Rgb15:
      return OfRgb16(p[0] | p[1] << 8, kOpaque);
    case Kind::Rgb16:
      return OfRgb16(p[0] | p[1] << 8, p[1] & 0x80 ? kOpaque : 0);
    case Kind::Bgr24:
      return p[2] | p[1] << 8 | p[0] << 16 | kOpaque;
    default:
      // p[3] is widened before the shift, since as an int it could reach the sign bit.
      return p[2] | p[1] << 8 | p[0] << 16 | std::uint32_t(p[3]) << 24;
  }
}

template <Kind kind, std::size_t bytes>
std::size_t ConvertDirect(const unsigned char* src, std::uint32_t* dst, std::size_t count,
                          const kvx_CUtilTgaPixel::Map&) {
  for (std::size_t i = 0; i < count; ++i) dst[i] = PixelAt<kind>(src + i * bytes);
  return count;
}

template <std::size_t bytes>
std::size_t ConvertIndexed(const unsigned char* src, std::uint32_t* dst, std::size_t count,
                           const kvx_CUtilTgaPixel::Map& map) {
  // With first 10 and count 4, index 12 takes entries[2], while index 14 gives slot 4 and stops
  // the loop.
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = src + i * bytes;
    // Unsigned: an index below the map's first entry wraps far past its count.
    const std::uint32_t slot = (bytes == 1 ? p[0] : p[0] | p[1] << 8) - map.first;
    if (slot >= map.count) return i;
    dst[i] = map.entries[slot];
  }
  return count;
}
}  // namespace

std::size_t kvx_CUtilTgaPixel::BytesOf(Kind kind) noexcept {
  switch (kind) {
    case Grey8:
    case Index8:
      return 1;
    case Bgr24:
      return 3;
    case Bgra32:
      return 4;
    default:
      return 2;
  }
}

// The byte sizes given here must match BytesOf, by which callers step through the same data.
kvx_CUtilTgaPixel::ConvertFunc kvx_CUtilTgaPixel::GetConvert(Kind kind) noexcept {
  switch (kind) {
    case Grey8:
      return ConvertDirect<Grey8, 1>;
    case GreyAlpha16:
      return ConvertDirect<GreyAlpha16, 2>;
    case Rgb15:
      return ConvertDirect<Rgb15, 2>;
    case Rgb16:
      return ConvertDirect<Rgb16, 2>;
    case Bgr24:
      return ConvertDirect<Bgr24, 3>;
    case Bgra32:
      return ConvertDirect<Bgra32, 4>;
    case Index8:
      return ConvertIndexed<1>;
    default:
      return ConvertIndexed<2>;
  }
}

void kvx_CUtilTgaPixel::Encode(Kind kind, std::uint32_t pixel, unsigned char* dst) noexcept {
  const unsigned r = pixel & 0xFF, g = pixel >> 8 & 0xFF, b = pixel >> 16 & 0xFF, a = pixel >> 24;
  switch (kind) {
    case Grey8:
      dst[0] = static_cast<unsigned char>(r);
      break;
    case GreyAlpha16:
      dst[0] = static_cast<unsigned char>(r);
      dst[1] = static_cast<unsigned char>(a);
      break;
    case Rgb15:
    case Rgb16: {
      // Red 255 keeps its top five bits, 31, and lands at 31 << 10 = 0x7C00.
      const unsigned value =
          (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 | (kind == Rgb16 && a >= 0x80 ? 0x8000 : 0);
      dst[0] = static_cast<unsigned char>(value);
      dst[1] = static_cast<unsigned char>(value >> 8);
      break;
    }
    case Bgra32:
      dst[3] = static_cast<unsigned char>(a);
      [[fallthrough]];
    case Bgr24:
      dst[0] = static_cast<unsigned char>(b);
      dst[1] = static_cast<unsigned char>(g);
      dst[2] = static_cast<unsigned char>(r);
      break;
    default:
      break;
  }
}
