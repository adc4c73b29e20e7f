/*
 * Checks, decodes and writes single UTF-8 sequences. Reading takes two steps: SeqLen validates the
 * bytes and gives a length, which DecodeSeq then trusts without checking again. Writing goes
 * through Encode, which Append wraps for strings.
 */
#include "util/str/util_utf8.h"

std::size_t kvx_CUtilUtf8::SeqLen(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  // C0 and C1 are refused as leads: they could only spell values below 0x80, which have a one-byte
  // form.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    // E0 9F BF would spell 0x7FF, which fits two bytes, so the second byte starts at A0.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    // F4 90 would already begin at 0x110000.
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads of p[1] and beyond; a sequence cut off by end counts as malformed.
  if (static_cast<std::size_t>(end - p) < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return len;
}

// E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
char32_t kvx_CUtilUtf8::DecodeSeq(const unsigned char* p, std::size_t len) noexcept {
  switch (len) {
    case 1:
      return p[0];
    case 2:
      return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
      return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  }
}

namespace {
bool HasNoForm(char32_t cp) {
  return cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
}
}  // namespace

std::size_t kvx_CUtilUtf8::EncodedLen(char32_t cp) noexcept {
  // Must agree with Encode, which writes U+FFFD here, a three-byte form.
  if (HasNoForm(cp)) return 3;
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

char* kvx_CUtilUtf8::Encode(char* out, char32_t cp) noexcept {
  if (HasNoForm(cp)) cp = 0xFFFD;
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

void kvx_CUtilUtf8::Append(std::string& out, char32_t cp) {
  char form[4];
  out.append(form, Encode(form, cp) - form);
}
