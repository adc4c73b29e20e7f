#pragma once
#include <cstddef>
#include <string>

#include "util/base/util_api.h"

/// UTF-8, as engine strings hold it: the checks of well-formed sequences that the literal
/// syntax, the text encodings, the chunk text reader and the string bridge share, the
/// encoding of code points, and the byte carriers that take any byte string through the
/// toolkit's text and back.
///
/// Well-formed means what the Unicode standard says: no overlong forms, no surrogates, nothing
/// past U+10FFFF.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilUtf8 {
 public:
  /// The length (1 to 4) of the well-formed sequence at p, or 0 if the bytes there are not
  /// one; p < end.
  static std::size_t SeqLen(const unsigned char* p, const unsigned char* end) noexcept;
  /// The code point of the well-formed sequence of length len at p (SeqLen's answer).
  static char32_t DecodeSeq(const unsigned char* p, std::size_t len) noexcept;
  /// The length of the UTF-8 form of cp (that of U+FFFD for a surrogate or a value past
  /// U+10FFFF, which have none).
  static std::size_t EncodedLen(char32_t cp) noexcept;
  /// Writes the UTF-8 form of cp (U+FFFD for one that has none) at out; returns its end.
  static char* Encode(char* out, char32_t cp) noexcept;
  /// Appends the UTF-8 form of cp (U+FFFD for one that has none) to out.
  static void Append(std::string& out, char32_t cp);

  /// A byte that is not part of well-formed UTF-8 (always 0x80 or above) travels through the
  /// toolkit's text as U+100000 + byte. A well-formed character inside U+100080..U+1000FF is
  /// carried byte by byte the same way, so that the way back is unambiguous.
  static constexpr char32_t ByteCarrierBase = 0x100000;
  /// Whether cp is one of the byte carriers, U+100080..U+1000FF.
  static constexpr bool IsByteCarrier(char32_t cp) noexcept {
    return cp >= ByteCarrierBase + 0x80 && cp <= ByteCarrierBase + 0xFF;
  }
};
