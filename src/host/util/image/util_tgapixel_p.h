#pragma once
// The pixel forms of TGA files, converted to and from bitmap pixels (R | G<<8 | B<<16 | A<<24).
#include <cstddef>
#include <cstdint>

class kvx_CUtilTgaPixel {
 public:
  enum Kind : int {
    Grey8,        // grey; alpha 0xFF
    GreyAlpha16,  // grey, then alpha
    Rgb15,        // 0RRRRRGG GGGBBBBB, little-endian; alpha 0xFF
    Rgb16,        // the same with the top bit as alpha (0 or 0xFF)
    Bgr24,        // alpha 0xFF
    Bgra32,
    Index8,  // into the colour map
    Index16,
  };

  // The colour map of a colour-mapped image: file index first + i holds entries[i].
  struct Map {
    const std::uint32_t* entries = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };

  // Converts count file pixels at src into dst and gives how many it converted: fewer than
  // count only when an index falls outside the map, the one at that position.
  using ConvertFunc = std::size_t (*)(const unsigned char* src, std::uint32_t* dst,
                                      std::size_t count, const Map& map);

  static std::size_t BytesOf(Kind kind) noexcept;
  static ConvertFunc GetConvert(Kind kind) noexcept;
  // The file form of a bitmap pixel, for every kind but the index kinds. Grey kinds take the
  // red channel; 15 and 16 bits keep the top five bits of each channel, and 16 bits set the
  // alpha bit for alpha 0x80 and up.
  static void Encode(Kind kind, std::uint32_t pixel, unsigned char* dst) noexcept;
  // Widens a five-bit channel to eight bits, as Convert does.
  static unsigned Expand5(unsigned channel) noexcept { return channel << 3 | channel >> 2; }
};
