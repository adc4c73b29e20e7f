#include "gui/interf/gui_interf_str.h"

#include <string>

#include "util/str/util_utf8.h"

// wxString holds UTF-32 here: one wchar_t is one code point.
static_assert(sizeof(wchar_t) == 4, "the bridge maps code points to wchar_t one to one");

// Bytes that are not well-formed UTF-8 travel as kvx_CUtilUtf8's byte carriers; the rest of the
// private-use plane passes as itself.

wxString kvx_GuiInterfWxStrOfEngStr(const kvx_CUtilStr& str) {
  const auto* p = reinterpret_cast<const unsigned char*>(str.GetChars());
  const auto* end = p + str.GetLen();
  std::wstring wide;
  wide.reserve(str.GetLen());
  while (p < end) {
    if (*p < 0x80) {
      wide.push_back(static_cast<wchar_t>(*p++));
      continue;
    }
    const std::size_t len = kvx_CUtilUtf8::SeqLen(p, end);
    const char32_t cp = len ? kvx_CUtilUtf8::DecodeSeq(p, len) : 0;
    if (len && !kvx_CUtilUtf8::IsByteCarrier(cp)) {
      wide.push_back(static_cast<wchar_t>(cp));
      p += len;
      continue;
    }
    for (const auto* stop = p + (len ? len : 1); p < stop; ++p) {
      wide.push_back(static_cast<wchar_t>(kvx_CUtilUtf8::ByteCarrierBase + *p));
    }
  }
  return wxString(wide);
}

// Two passes straight into the engine string's entry: a chunk's text is megabytes, and every
// intermediate copy of it costs as much as the conversion itself.
kvx_CUtilStr kvx_GuiInterfEngStrOfWxStr(const wxString& str) {
  const wchar_t* wide = str.wx_str();
  const std::size_t count = str.length();
  // The length without branches, so that the compiler can run it several characters a step:
  // one byte, one more from U+0080 and U+0800 on.
  std::size_t len = count;
  char32_t all = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto cp = static_cast<char32_t>(wide[i]);
    len += (cp >= 0x80) + (cp >= 0x800);
    all |= cp;
  }
  // Past U+FFFF, rare in a text (the characters below it never make more than U+FFFF together):
  // one more from U+10000 on, a byte carrier is one byte, and a value with no form becomes
  // U+FFFD (three bytes).
  for (std::size_t i = 0; all > 0xFFFF && i < count; ++i) {
    const auto cp = static_cast<char32_t>(wide[i]);
    len += (cp >= 0x10000);
    len -= (cp > 0x10FFFF) + 3 * kvx_CUtilUtf8::IsByteCarrier(cp);
  }
  if (len == 0) return {};
  kvx_CUtilStrEntry* entry = kvx_CUtilStrEntry::Alloc(len);
  char* out = entry->chars;
  for (std::size_t i = 0; i < count;) {
    // Runs of ASCII a block at a time: the test and the copy of a fixed block are vector code.
    constexpr std::size_t kBlock = 16;
    for (; count - i >= kBlock; i += kBlock, out += kBlock) {
      char32_t any = 0;
      for (std::size_t k = 0; k < kBlock; ++k) any |= static_cast<char32_t>(wide[i + k]);
      if (any >= 0x80) break;
      for (std::size_t k = 0; k < kBlock; ++k) out[k] = static_cast<char>(wide[i + k]);
    }
    while (i < count && static_cast<char32_t>(wide[i]) < 0x80) {
      *out++ = static_cast<char>(wide[i++]);
    }
    if (i == count) break;
    const auto cp = static_cast<char32_t>(wide[i++]);
    if (kvx_CUtilUtf8::IsByteCarrier(cp))
      *out++ = static_cast<char>(cp - kvx_CUtilUtf8::ByteCarrierBase);
    else
      out = kvx_CUtilUtf8::Encode(out, cp);
  }
  return kvx_CUtilStr::OfEntry(entry);
}
