#include "util/str/util_lineend_p.h"

#include <cstdint>

#include "util/str/util_textword_p.h"

namespace {
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte of word that is zero; exact for "is there one".
constexpr std::uint64_t ZeroBytes(std::uint64_t word) noexcept {
  return (word - kOnes) & ~word & kHighBits;
}
}  // namespace

const char* kvx_CUtilLineEnd::Find(const char* at, const char* end) noexcept {
  while (end - at >= 8) {
    // Eight bytes at once while none of them can start a line end.
    const std::uint64_t word = kvx_CUtilTextWord::Load8(at);
    if ((ZeroBytes(word ^ ('\n' * kOnes)) | ZeroBytes(word ^ ('\r' * kOnes)) |
         ZeroBytes(word ^ (0xE2 * kOnes))) == 0) {
      at += 8;
      continue;
    }
    for (const char* stop = at + 8; at < stop; ++at) {
      if (LenAt(at, end)) return at;
    }
  }
  for (; at < end; ++at) {
    if (LenAt(at, end)) return at;
  }
  return end;
}
