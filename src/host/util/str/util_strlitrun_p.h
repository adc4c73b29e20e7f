#pragma once
// Runs of bytes that stand for themselves inside a literal: the literal parser and the chunk
// reader's way for plain strings stop at the same bytes.
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class kvx_CUtilStrLitRun {
 public:
  // The first byte in [p, end) that ends a run, or end: the quote, the backslash, or a byte
  // that may start a line end ("\n", "\r", the first byte of U+2029), which a literal treats
  // apart. Inline: the reader takes it for every string.
  static const char* FindStop(const char* p, const char* end) noexcept;

 private:
  struct Stops {
    bool of[256] = {};
    constexpr Stops() {
      for (const unsigned char c : {'"', '\\', '\n', '\r', '\xE2'}) of[c] = true;
    }
  };
};

inline const char* kvx_CUtilStrLitRun::FindStop(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
  // Sixteen bytes a step: strings of words and paths run for dozens of bytes between stops.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(is('"'), is('\\')), _mm_or_si128(is('\n'), is('\r'))),
        is('\xE2'));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (found) return p + __builtin_ctz(found);
    p += 16;
  }
#endif
  static constexpr Stops kStops;
  while (p < end && !kStops.of[static_cast<unsigned char>(*p)]) ++p;
  return p;
}
