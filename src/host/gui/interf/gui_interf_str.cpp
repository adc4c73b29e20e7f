#include "gui/interf/gui_interf_str.h"

#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/str/util_utf8.h"
#include "util/stream/util_rawblock.h"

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

namespace {
// The length of the UTF-8 form of wide[0, count). Without branches and in 32-bit sums, so that
// the compiler runs it four characters a step: one byte, one more from U+0080 and U+0800 on.
std::size_t Utf8LenOf(const wchar_t* wide, std::size_t count) {
  constexpr std::size_t kSumLimit = std::size_t(1) << 30;  // a block's sum stays below 2^31
  std::size_t len = count;
  char32_t all = 0;
  for (std::size_t start = 0; start < count; start += kSumLimit) {
    const std::size_t stop = count - start < kSumLimit ? count : start + kSumLimit;
    std::uint32_t more = 0;
    for (std::size_t i = start; i < stop; ++i) {
      const auto cp = static_cast<char32_t>(wide[i]);
      more += (cp >= 0x80) + (cp >= 0x800);
      all |= cp;
    }
    len += more;
  }
  // Past U+FFFF, rare in a text (the characters below it never make more than U+FFFF together):
  // one more from U+10000 on, a byte carrier is one byte, and a value with no form becomes
  // U+FFFD (three bytes).
  for (std::size_t i = 0; all > 0xFFFF && i < count; ++i) {
    const auto cp = static_cast<char32_t>(wide[i]);
    len += (cp >= 0x10000);
    len -= (cp > 0x10FFFF) + 3 * kvx_CUtilUtf8::IsByteCarrier(cp);
  }
  return len;
}

#if defined(__SSE2__)
// Stores the 16 characters at wide as bytes at out, those past U+007F as any byte, and returns
// how many of them lead as ASCII.
std::size_t PutAsciiLead(const wchar_t* wide, char* out) {
  const auto* in = reinterpret_cast<const __m128i*>(wide);
  const __m128i a = _mm_loadu_si128(in);
  const __m128i b = _mm_loadu_si128(in + 1);
  const __m128i c = _mm_loadu_si128(in + 2);
  const __m128i d = _mm_loadu_si128(in + 3);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  // Tested by mask rather than by a signed compare: a wchar_t may hold any 32-bit value.
  const __m128i high = _mm_set1_epi32(~0x7F);
  const auto ascii = [&high](__m128i of) {
    return _mm_cmpeq_epi32(_mm_and_si128(of, high), _mm_setzero_si128());
  };
  const __m128i lanes =
      _mm_packs_epi16(_mm_packs_epi32(ascii(a), ascii(b)), _mm_packs_epi32(ascii(c), ascii(d)));
  const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(lanes)) & 0xFFFFu;
  return others ? static_cast<std::size_t>(__builtin_ctz(others)) : 16;
}
#endif
}  // namespace

// Two passes straight into the engine string's entry: a chunk's text is megabytes, and every
// intermediate copy of it costs as much as the conversion itself.
kvx_CUtilStr kvx_GuiInterfEngStrOfWxStr(const wxString& str) {
  const wchar_t* wide = str.wx_str();
  const std::size_t count = str.length();
  const std::size_t len = Utf8LenOf(wide, count);
  if (len == 0) return {};
  kvx_CUtilStrEntry* entry = kvx_CUtilStrEntry::Alloc(len);
  kvx_CUtilRawBlock::AdviseFullUse(entry->chars, len);
  char* out = entry->chars;
  char* const outEnd = out + len;
  for (std::size_t i = 0; i < count;) {
#if defined(__SSE2__)
    // Runs of ASCII a block at a time; the block's store stays inside the text, never on its
    // terminator.
    if (count - i >= 16 && outEnd - out >= 16) {
      const std::size_t lead = PutAsciiLead(wide + i, out);
      i += lead;
      out += lead;
      if (lead == 16) continue;
    }
#endif
    const auto cp = static_cast<char32_t>(wide[i++]);
    if (cp < 0x80)
      *out++ = static_cast<char>(cp);
    else if (kvx_CUtilUtf8::IsByteCarrier(cp))
      *out++ = static_cast<char>(cp - kvx_CUtilUtf8::ByteCarrierBase);
    else
      out = kvx_CUtilUtf8::Encode(out, cp);
  }
  return kvx_CUtilStr::OfEntry(entry);
}
