#include "util/ryx/util_ryxtextreader_p.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/msg/util_msg.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxpowers_p.h"
#include "util/str/util_lineend_p.h"
#include "util/str/util_strlit.h"
#include "util/str/util_strlitrun_p.h"
#include "util/str/util_textword_p.h"
#include "util/str/util_utf8.h"
#include "util/stream/util_textstreampos.h"

namespace {
enum : unsigned char {
  kNameStart = 1,
  kNamePart = 2,
  kDigit = 4,
  kNumberStart = 8,
  kHexDigit = 16,
  kNoBlank = 32  // begins no blank, line end or comment
};

struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      const bool digit = c >= '0' && c <= '9';
      const bool hex = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
      of[c] = (letter ? kNameStart | kNamePart : 0) | (digit ? kDigit | kNamePart : 0) |
              (digit || c == '-' || c == '+' || c == '.' ? kNumberStart : 0) |
              (hex ? kHexDigit : 0) | (c > ' ' && c != '/' && c != 0xE2 ? kNoBlank : 0);
    }
  }
};
constexpr CharClasses kClasses;

inline bool Is(const char* at, const char* end, unsigned char classes) noexcept {
  return at < end && (kClasses.of[static_cast<unsigned char>(*at)] & classes);
}

const char kItemExpected[] = "an item (a string, a number, nan or inf)";
const char kSyntaxText[] = "Syntax error: expected [1], found [2]";

// A decimal real read with one exact multiplication or division, correctly rounded, when its
// digits make an integer of at most 53 bits and its power of ten is exact (up to 1e22).
bool FastReal(std::uint64_t mantissa, long long power, double& value) noexcept {
  constexpr int kMax = kvx_CUtilRyxPowers::MaxExact;
  if (mantissa > (std::uint64_t(1) << 53) || power < -kMax || power > kMax) return false;
  const double m = static_cast<double>(mantissa);
  value = power < 0 ? m / kvx_CUtilRyxPowers::OfTen[-power] : m * kvx_CUtilRyxPowers::OfTen[power];
  return true;
}

constexpr auto& Load8 = kvx_CUtilTextWord::Load8;

// Digits at q, added to value (which may wrap: callers count the digits). Up to eight a step,
// found and valued without a branch a digit, as numbers of many lengths would mispredict a
// loop's end.
const char* ScanDigits(const char* q, const char* end, std::uint64_t& value) noexcept {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  while (end - q >= 8) {
    // Digits become 0 to 9; a byte above 9 gets its high bit from the add or from itself.
    const std::uint64_t values = Load8(q) ^ 0x3030303030303030ULL;
    const std::uint64_t others = ((values + 0x7676767676767676ULL) | values) & kHigh;
    const int count = others ? __builtin_ctzll(others) / 8 : 8;
    if (count == 0) return q;
    // The digits into the high bytes, zeros before them, then paired up twice.
    std::uint64_t digits = values << (8 * (8 - count));
    digits = digits * 10 + (digits >> 8);
    digits = ((digits & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
              ((digits >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
             32;
    value = value * kScale[count] + digits;
    q += count;
    if (count < 8) return q;
  }
#endif
  for (; q < end && static_cast<unsigned char>(*q - '0') < 10; ++q) {
    value = value * 10 + static_cast<unsigned>(*q - '0');
  }
  return q;
}

// value, not negative, with the sign bit of negative; without a branch, as signs follow no
// pattern.
double WithSign(double value, bool negative) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits |= std::uint64_t(negative) << 63;
  std::memcpy(&value, &bits, sizeof bits);
  return value;
}

// The end of the name parts at q. Sixteen bytes are classed at once where the machine allows:
// where names follow no fixed order, their ends found by a loop are a mispredicted branch for
// nearly every entry.
const char* SkipNameParts(const char* q, const char* end) noexcept {
#if defined(__SSE2__)
  while (end - q >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // Signed compares: the bytes from 0x80 on are below every bound, so none is a name part.
    const auto in = [](__m128i of, char first, char last) {
      return _mm_and_si128(_mm_cmpgt_epi8(of, _mm_set1_epi8(static_cast<char>(first - 1))),
                           _mm_cmplt_epi8(of, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    const __m128i letters = in(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i parts = _mm_or_si128(_mm_or_si128(in(bytes, '0', '9'), letters),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
    const unsigned stops = ~static_cast<unsigned>(_mm_movemask_epi8(parts)) & 0xFFFFu;
    if (stops) return q + __builtin_ctz(stops);
    q += 16;
  }
#endif
  while (Is(q, end, kNamePart)) ++q;
  return q;
}

kvx_CUtilStr MaxDepthText() {
  return kvx_CUtilStr(std::to_string(kvx_CUtilRyxChunk::MaxDepth));
}

// The first other byte of a word found at once (the lowest differing byte of a little-endian
// load comes first in the text); past a word of blanks, as deep nesting indents, 32 bytes a step.
const char* SkipSpaces(const char* q, const char* end) noexcept {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
  while (end - q >= 8) {
    const std::uint64_t other = Load8(q) ^ kSpaces;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (other) return q + __builtin_ctzll(other) / 8;
#else
    if (other) break;
#endif
    q += 8;
    while (end - q >= 32 && ((Load8(q) ^ kSpaces) | (Load8(q + 8) ^ kSpaces) |
                             (Load8(q + 16) ^ kSpaces) | (Load8(q + 24) ^ kSpaces)) == 0) {
      q += 32;
    }
  }
  while (q < end && *q == ' ') ++q;
  return q;
}

// The character at a position as a literal: a well-formed sequence whole, otherwise one byte.
kvx_CUtilStr CharLiteral(const char* at, const char* end) {
  const std::size_t len = kvx_CUtilUtf8::SeqLen(reinterpret_cast<const unsigned char*>(at),
                                                reinterpret_cast<const unsigned char*>(end));
  return kvx_CUtilStrLit::ExpandStr(kvx_CUtilStr(at, len ? len : 1), true, 0, 0);
}
}  // namespace

inline bool kvx_CUtilRyxTextReader::IsNoBlankAt(const char* at) const noexcept {
  return Is(at, end, kNoBlank);
}

inline void kvx_CUtilRyxTextReader::SkipBlanks() noexcept {
  if (IsNoBlankAt(p)) return;
  if (p != end && *p == ' ' && IsNoBlankAt(p + 1)) {
    ++p;
    return;
  }
  SkipBlanksAndComments();
}

kvx_CUtilRyxTextReader::kvx_CUtilRyxTextReader(kvx_CUtilMsgHandler* handler,
                                               const kvx_CUtilStr& info, std::string_view text)
    : handler(handler),
      info(info),
      begin(text.data()),
      p(text.data()),
      end(text.data() + text.size()),
      lineStart(text.data()),
      colAt(text.data()),
      builder(info, text.size()) {}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxTextReader::Read(kvx_CUtilMsgHandler* handler,
                                                             const kvx_CUtilStr& info,
                                                             std::string_view text) {
  kvx_CUtilRyxTextReader reader(handler, info, text);
  if (!reader.ReadAll()) return {};
  return reader.builder.Finish();
}

void kvx_CUtilRyxTextReader::SkipBlanksAndComments() noexcept {
  const char* q = p;
  // Only blanks since a line end began here: the column at the stop is their count, which
  // spares ColOf a second pass over the indentation.
  bool blanksOnly = false;
  while (q < end) {
    const char c = *q;
    if (c == '\n') {
      // A written text's line end and indentation, most often followed by an entry.
      StartLine(++q);
      blanksOnly = true;
      q = SkipSpaces(q, end);
      if (IsNoBlankAt(q)) break;
    } else if (c == ' ') {
      q = SkipSpaces(q + 1, end);
    } else if (c == '\t') {
      ++q;
    } else if (const std::size_t lineEnd = kvx_CUtilLineEnd::LenAt(q, end)) {
      q += lineEnd;
      StartLine(q);
      blanksOnly = true;
    } else if (c == '/' && end - q > 1 && q[1] == '/') {
      q = kvx_CUtilLineEnd::Find(q + 2, end);
      blanksOnly = false;
    } else {
      break;
    }
  }
  p = q;
  if (blanksOnly) {
    colAt = q;
    col = q - lineStart < INT_MAX ? static_cast<int>(q - lineStart) + 1 : INT_MAX;
  }
}

int kvx_CUtilRyxTextReader::CountColOf(const char* at) noexcept {
  if (colAt < lineStart || at < colAt) {
    colAt = lineStart;
    col = 1;
  }
  const auto* q = reinterpret_cast<const unsigned char*>(colAt);
  const auto* stop = reinterpret_cast<const unsigned char*>(at);
  const auto* textEnd = reinterpret_cast<const unsigned char*>(end);
  long long counted = col;
  while (q < stop) {
    // ASCII eight bytes at a time: indentation makes long runs of it.
    if (stop - q >= 8 && !(Load8(reinterpret_cast<const char*>(q)) & 0x8080808080808080ULL)) {
      q += 8;
      counted += 8;
      continue;
    }
    if (*q < 0x80) {
      ++q;
      ++counted;
      continue;
    }
    // Counted as the string bridge hands the text to the text control: a byte that starts
    // no well-formed sequence is one character, and so is each byte of a character it
    // carries byte by byte (U+100080 to U+1000FF).
    const std::size_t len = kvx_CUtilUtf8::SeqLen(q, textEnd);
    const char32_t cp = len == 4 ? kvx_CUtilUtf8::DecodeSeq(q, len) : 0;
    if (kvx_CUtilUtf8::IsByteCarrier(cp)) counted += 3;
    q += len ? len : 1;
    ++counted;
  }
  colAt = reinterpret_cast<const char*>(q);
  col = counted < INT_MAX ? static_cast<int>(counted) : INT_MAX;
  return col;
}

kvx_CUtilStr kvx_CUtilRyxTextReader::FoundAt(const char* at) const {
  if (at == end) return kvx_CUtilStr("the end of the text");
  return CharLiteral(at, end);
}

bool kvx_CUtilRyxTextReader::Fail(const char* code, const char* stdText, int atLine, int atCol,
                                  std::initializer_list<kvx_CUtilStr> items) {
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, code, stdText,
                                     kvx_CUtilTextStreamPos(atLine, atCol).CalcStd(info), items);
  return false;
}

bool kvx_CUtilRyxTextReader::Fail(const char* code, const char* stdText, const char* at,
                                  std::initializer_list<kvx_CUtilStr> items) {
  return Fail(code, stdText, line, ColOf(at), items);
}

bool kvx_CUtilRyxTextReader::FailExpected(const char* expected, const char* at) {
  return Fail("util/ryx/util_ryxwork.syntax", kSyntaxText, at,
              {kvx_CUtilStr(expected), FoundAt(at)});
}

bool kvx_CUtilRyxTextReader::ReadAll() {
  while (true) {
    SkipBlanks();
    if (p == end) break;
    if (*p == '}') {
      if (builder.GetDepth() == 0) return FailExpected("a name", p);
      builder.EndChunk();
      ++p;
      continue;
    }
    if (!ReadEntry()) return false;
  }
  if (builder.GetDepth() == 0) return true;
  kvx_CUtilStr name;
  int openLine = 0;
  int openCol = 0;
  builder.GetOpenChunk(name, openLine, openCol);
  return Fail("util/ryx/util_ryxwork.syntax",
              "Syntax error: the chunk \"[1]\" begun at [2] has no '}' before the end of the text",
              p, {name, kvx_CUtilTextStreamPos(openLine, openCol).CalcStd(info)});
}

bool kvx_CUtilRyxTextReader::ReadEntry() {
  const char* nameAt = p;
  if (!Is(p, end, kNameStart)) return FailExpected("a name", p);
  p = SkipNameParts(p + 1, end);
  const std::string_view name(nameAt, p - nameAt);
  const int nameLine = line;
  const int nameCol = ColOf(nameAt);
  SkipBlanks();
  if (p == end || (*p != '=' && *p != '{')) return FailExpected("'=' or '{' after the name", p);
  const bool isChunk = *p == '{';
  ++p;
  int first = 0;
  builder.NoteRead(static_cast<std::size_t>(p - begin));
  const kvx_CUtilRyxTreeBuilder::Status status =
      isChunk ? builder.BeginChunk(name, nameLine, nameCol, first)
              : builder.BeginField(name, nameLine, nameCol, first);
  if (status == kvx_CUtilRyxTreeBuilder::Status::Duplicate) {
    int firstLine = 0;
    int firstCol = 0;
    builder.GetPlace(first, firstLine, firstCol);
    return Fail("util/ryx/util_ryxwork.duplicate_name",
                "The chunk already has an entry named \"[1]\", at [2]", nameLine, nameCol,
                {kvx_CUtilStr(name), kvx_CUtilTextStreamPos(firstLine, firstCol).CalcStd(info)});
  }
  if (status == kvx_CUtilRyxTreeBuilder::Status::TooDeep) {
    return Fail("util/ryx/util_ryxwork.too_deep", "Chunks nest deeper than [1] levels", nameLine,
                nameCol, {MaxDepthText()});
  }
  return isChunk || ReadItems();
}

bool kvx_CUtilRyxTextReader::ReadItems() {
  SkipBlanks();
  if (p < end && *p == ';') {
    ++p;
    builder.EndField();
    return true;
  }
  while (true) {
    bool read;
    if (p == end) {
      return FailExpected(kItemExpected, p);
    } else if (*p == '"') {
      read = ReadString();
    } else if (Is(p, end, kNumberStart)) {
      read = ReadNumber();
    } else if (*p == 'n' || *p == 'i') {
      read = ReadWord();
    } else {
      return FailExpected(kItemExpected, p);
    }
    if (!read) return false;
    SkipBlanks();
    if (p < end && *p == ',') {
      ++p;
      SkipBlanks();
      continue;
    }
    if (p < end && *p == ';') {
      ++p;
      builder.EndField();
      return true;
    }
    return FailExpected("',' or ';' after an item", p);
  }
}

bool kvx_CUtilRyxTextReader::TakeLinesOfString(const char* from, const char* stop) noexcept {
  int lines = 0;
  const char* after = nullptr;
  for (const char* q = from; q < stop;) {
    const std::size_t len = kvx_CUtilLineEnd::LenAt(q, stop);
    if (!len) {
      ++q;
      continue;
    }
    if (q[len - 1] == '\n') return false;
    q += len;
    ++lines;
    after = q;
  }
  line = lines < INT_MAX - line ? line + lines : INT_MAX;
  if (after) lineStart = after;
  return true;
}

// Inline in ReadItems, its one caller, as ReadNumber is.
[[gnu::always_inline]] inline bool kvx_CUtilRyxTextReader::ReadString() {
  const char* quote = p;
  // Most strings hold no escape and no line end: their bytes go to the tree straight from the
  // text. Any other stop of the literal syntax takes the full parse.
  const char* q = kvx_CUtilStrLitRun::FindStop(quote + 1, end);
  if (q < end && *q == '"') {
    if (builder.AddStr(std::string_view(quote + 1, q - quote - 1)) ==
        kvx_CUtilRyxTreeBuilder::Status::TooLong) {
      return FailStringTooLong(quote);
    }
    p = q + 1;
    return true;
  }
  std::string& bytes = builder.StrBytes();
  const std::size_t start = bytes.size();
  const kvx_CUtilStrLit::ParseResult result = kvx_CUtilStrLit::ParseAt(p, end, bytes);
  // A string ends at the end of its line ("\n"): a quote left open is found where it opens,
  // not at the next quote many lines on.
  if (result.status == kvx_CUtilStrLit::ParseStatus::Unterminated ||
      (result.lineEnd && !TakeLinesOfString(result.lineEnd, result.stop))) {
    return Fail("util/ryx/util_ryxwork.unterminated_string",
                "The string has no closing '\"' on its line", quote);
  }
  if (result.status == kvx_CUtilStrLit::ParseStatus::BadEscape) {
    const char* escape = result.stop;
    return Fail("util/ryx/util_ryxwork.bad_escape",
                "Bad escape in a string: '\\' followed by [1]; the escapes are \\\\ \\\" \\n "
                "\\r \\t and \\x with two hex digits",
                escape, {FoundAt(escape + 1)});
  }
  if (builder.AddStr(start) == kvx_CUtilRyxTreeBuilder::Status::TooLong) {
    return FailStringTooLong(quote);
  }
  p = result.stop;
  return true;
}

bool kvx_CUtilRyxTextReader::FailStringTooLong(const char* quote) {
  return Fail("util/ryx/util_ryxwork.string_too_long",
              "The strings of a field hold more than 4 GiB", quote);
}

bool kvx_CUtilRyxTextReader::FailNumber(const char* code, const char* stdText, const char* start) {
  // The number as written, up to the next delimiter.
  const char* stop = start + 1;
  while (Is(stop, end, kNamePart | kNumberStart)) ++stop;
  return Fail(code, stdText, start, {kvx_CUtilStr(start, stop - start)});
}

// Inline in ReadItems, its one caller: the call cost as much as reading a short number.
[[gnu::always_inline]] inline bool kvx_CUtilRyxTextReader::ReadNumber() {
  const char* start = p;
  const char* q = p;
  const bool negative = *q == '-';
  q += *q == '-' || *q == '+';
  if (Is(q, end, kNameStart)) {
    const char* word = q;
    while (Is(q, end, kNamePart)) ++q;
    if (std::string_view(word, q - word) != "inf") return FailExpected(kItemExpected, start);
    builder.AddReal(negative ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity());
    p = q;
    return true;
  }
  const char* digits = q;  // from_chars takes '-' but not '+'
  bool isReal = false;
  bool isHex = false;
  // The digits as one integer, exact up to 19 of them.
  std::uint64_t mantissa = 0;
  std::size_t fractionDigits = 0;
  bool exact = false;
  int exponent = 0;
  // The letter first: a number's first digit is 0 often, its second byte rarely an x.
  if (end - q > 1 && (q[1] | 0x20) == 'x' && q[0] == '0') {
    isHex = true;
    q += 2;
    digits = q;
    while (Is(q, end, kHexDigit)) ++q;
    if (q == digits)
      return FailNumber("util/ryx/util_ryxwork.bad_number", "Malformed number \"[1]\"", start);
  } else {
    q = ScanDigits(q, end, mantissa);
    std::size_t mantissaDigits = q - digits;
    if (q < end && *q == '.') {
      isReal = true;
      const char* fraction = ++q;
      q = ScanDigits(q, end, mantissa);
      fractionDigits = q - fraction;
      mantissaDigits += fractionDigits;
    }
    if (mantissaDigits == 0) {
      return FailNumber("util/ryx/util_ryxwork.bad_number", "Malformed number \"[1]\"", start);
    }
    exact = mantissaDigits <= 19;
    if (q < end && (*q == 'e' || *q == 'E')) {
      isReal = true;
      ++q;
      const bool negativeExponent = q < end && *q == '-';
      if (q < end && (*q == '+' || *q == '-')) ++q;
      const char* exponentDigits = q;
      for (; Is(q, end, kDigit); ++q) exponent = std::min(exponent * 10 + (*q - '0'), 100000);
      if (q == exponentDigits) {
        return FailNumber("util/ryx/util_ryxwork.bad_number", "Malformed number \"[1]\"", start);
      }
      if (negativeExponent) exponent = -exponent;
    }
    if (!isReal && q - digits > 1 && *digits == '0') {
      return FailNumber("util/ryx/util_ryxwork.bad_number",
                        "Malformed number \"[1]\": a decimal integer has no leading zero (there "
                        "are no octal numbers)",
                        start);
    }
  }
  if (Is(q, end, kNamePart) || (q < end && *q == '.')) {
    return FailNumber("util/ryx/util_ryxwork.bad_number", "Malformed number \"[1]\"", start);
  }
  if (isReal) {
    double value = 0;
    if (exact && FastReal(mantissa,
                          static_cast<long long>(exponent) - static_cast<long long>(fractionDigits),
                          value)) {
      builder.AddReal(WithSign(value, negative));
      p = q;
      return true;
    }
    const std::from_chars_result result = std::from_chars(negative ? start : digits, q, value);
    if (result.ec != std::errc() || result.ptr != q) {
      return FailNumber("util/ryx/util_ryxwork.real_out_of_range",
                        "The real number [1] is outside the range of a double", start);
    }
    builder.AddReal(value);
  } else {
    // Magnitude first, so that the most negative integer is in range and hex works alike.
    // Up to 18 digits the scan has it already.
    std::uint64_t magnitude = mantissa;
    const bool scanned = !isHex && q - digits <= 18;
    const std::from_chars_result result =
        scanned ? std::from_chars_result{q, std::errc()}
                : std::from_chars(digits, q, magnitude, isHex ? 16 : 10);
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + negative;
    if (result.ec != std::errc() || magnitude > limit) {
      return FailNumber("util/ryx/util_ryxwork.int_out_of_range",
                        "The integer [1] is outside the 64-bit range", start);
    }
    builder.AddInt(negative ? static_cast<std::int64_t>(0 - magnitude)
                            : static_cast<std::int64_t>(magnitude));
  }
  p = q;
  return true;
}

bool kvx_CUtilRyxTextReader::ReadWord() {
  const char* start = p;
  const char* q = p;
  while (Is(q, end, kNamePart)) ++q;
  const std::string_view word(start, q - start);
  if (word == "inf") {
    builder.AddReal(std::numeric_limits<double>::infinity());
  } else if (word == "nan") {
    builder.AddReal(std::numeric_limits<double>::quiet_NaN());
  } else {
    return FailExpected(kItemExpected, start);
  }
  p = q;
  return true;
}
