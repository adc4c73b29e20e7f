#pragma once
// UTF-8 sequence checks shared by the literal syntax, the encodings and the text reader.
#include <cstddef>
#include <string>

#include "util/base/util_api.h"

class KVX_UTIL_API kvx_CUtilUtf8 {
 public:
  // Length (1 to 4) of the well-formed sequence at p, or 0 if the bytes there are not one
  // (overlong forms, surrogates and values past U+10FFFF are not). p < end.
  static std::size_t SeqLen(const unsigned char* p, const unsigned char* end) noexcept;
  // The code point of the well-formed sequence of length len at p.
  static char32_t DecodeSeq(const unsigned char* p, std::size_t len) noexcept;
  // The UTF-8 form of a code point (U+FFFD for one that has none): its length, writing it at
  // out (returning the end), or appending it.
  static std::size_t EncodedLen(char32_t cp) noexcept;
  static char* Encode(char* out, char32_t cp) noexcept;
  static void Append(std::string& out, char32_t cp);

  // A byte that is not part of well-formed UTF-8 (always 0x80 or above) travels through the
  // toolkit's text as U+100000 + byte. A well-formed character inside U+100080..U+1000FF is
  // carried byte by byte the same way, so that the way back is unambiguous.
  static constexpr char32_t ByteCarrierBase = 0x100000;
  static constexpr bool IsByteCarrier(char32_t cp) noexcept {
    return cp >= ByteCarrierBase + 0x80 && cp <= ByteCarrierBase + 0xFF;
  }
};
