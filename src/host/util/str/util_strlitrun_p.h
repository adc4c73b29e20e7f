#pragma once
// Runs of bytes that stand for themselves inside a literal: the literal parser and the chunk
// reader's way for plain strings stop at the same bytes.
#include <initializer_list>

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
  static constexpr Stops kStops;
  while (p < end && !kStops.of[static_cast<unsigned char>(*p)]) ++p;
  return p;
}
