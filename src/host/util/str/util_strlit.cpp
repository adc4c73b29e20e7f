#include "util/str/util_strlit.h"

#include <cstring>

#include "util/str/util_lineend_p.h"
#include "util/str/util_strlitrun_p.h"
#include "util/str/util_utf8.h"

namespace {
const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexEscape(std::string& out, unsigned char byte) {
  const char escape[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  out.append(escape, 4);
}

// Bytes that stand for themselves inside a literal.
bool IsPlain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// The escapes of one letter after the backslash, and the bytes they stand for.
struct LetterEscape {
  char byte;
  char letter;
};
constexpr LetterEscape kLetterEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

// 0 when byte has no letter escape.
char EscapeLetterOf(unsigned char byte) {
  for (const LetterEscape& escape : kLetterEscapes) {
    if (static_cast<unsigned char>(escape.byte) == byte) return escape.letter;
  }
  return 0;
}

// The bytes of the letter escapes by letter: the reader takes many strings of escapes, and a
// search through kLetterEscapes mispredicts for most.
struct EscapedBytes {
  char of[256] = {};
  constexpr EscapedBytes() {
    for (const LetterEscape& escape : kLetterEscapes)
      of[static_cast<unsigned char>(escape.letter)] = escape.byte;
  }
};
constexpr EscapedBytes kEscapedBytes;

// 0 when letter makes no letter escape (no letter stands for the NUL byte).
char EscapedByteOf(char letter) {
  return kEscapedBytes.of[static_cast<unsigned char>(letter)];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the well-formed sequence at p that stands for itself in a literal; 0 when its
// bytes are escaped: not UTF-8, or the line and paragraph separators, which would break the
// literal's line on screen.
std::size_t ReadableSeqLen(const unsigned char* p, const unsigned char* end) {
  if (kvx_CUtilLineEnd::IsSeparatorAt(reinterpret_cast<const char*>(p),
                                      reinterpret_cast<const char*>(end))) {
    return 0;
  }
  return kvx_CUtilUtf8::SeqLen(p, end);
}

// Cuts value to at most maxLen bytes without splitting a well-formed sequence.
std::size_t CutLen(std::string_view value, std::size_t maxLen) {
  const auto* p = reinterpret_cast<const unsigned char*>(value.data());
  const auto* end = p + value.size();
  std::size_t len = 0;
  while (len < value.size()) {
    const std::size_t seq = kvx_CUtilUtf8::SeqLen(p + len, end);
    const std::size_t step = seq ? seq : 1;
    if (len + step > maxLen) break;
    len += step;
  }
  return len;
}
}  // namespace

void kvx_CUtilStrLit::AppendExpanded(std::string& out, std::string_view value, int flags) {
  const auto* p = reinterpret_cast<const unsigned char*>(value.data());
  const auto* end = p + value.size();
  while (p < end) {
    const auto* run = p;
    while (p < end && IsPlain(*p)) ++p;
    out.append(reinterpret_cast<const char*>(run), p - run);
    if (p == end) break;
    const unsigned char byte = *p;
    if (const char letter = EscapeLetterOf(byte)) {
      const char escape[2] = {'\\', letter};
      out.append(escape, 2);
      ++p;
      continue;
    }
    const std::size_t seq = byte >= 0x80 && !(flags & FlagAsciiOnly) ? ReadableSeqLen(p, end) : 0;
    if (seq) {
      out.append(reinterpret_cast<const char*>(p), seq);
      p += seq;
    } else {
      AppendHexEscape(out, byte);
      ++p;
    }
  }
}

kvx_CUtilStr kvx_CUtilStrLit::ExpandStr(const kvx_CUtilStr& value, bool quoted, int flags,
                                        int maxLen) {
  std::string_view text = value.GetView();
  const bool cut = maxLen > 0 && text.size() > static_cast<std::size_t>(maxLen);
  if (cut) text = text.substr(0, CutLen(text, static_cast<std::size_t>(maxLen)));
  std::string out;
  out.reserve(text.size() + 8);
  if (quoted) out.push_back('"');
  AppendExpanded(out, text, flags);
  if (quoted) out.push_back('"');
  if (cut) out.append("...");
  return kvx_CUtilStr(out);
}

kvx_CUtilStrLit::ParseResult kvx_CUtilStrLit::ParseAt(const char* begin, const char* end,
                                                      std::string& out) {
  const char* p = begin + 1;
  const char* lineEnd = nullptr;
  while (true) {
    const char* run = p;
    p = kvx_CUtilStrLitRun::FindStop(p, end);
    out.append(run, p - run);
    if (p == end) return {ParseStatus::Unterminated, p, lineEnd};
    if (*p == '"') return {ParseStatus::Ok, p + 1, lineEnd};
    if (*p != '\\') {
      if (!lineEnd && kvx_CUtilLineEnd::LenAt(p, end)) lineEnd = p;
      out.push_back(*p++);
      continue;
    }
    if (p + 1 == end) return {ParseStatus::Unterminated, end, lineEnd};
    if (p[1] == 'x') {
      const int hi = end - p > 2 ? HexValue(p[2]) : -1;
      const int lo = end - p > 3 ? HexValue(p[3]) : -1;
      if (hi < 0 || lo < 0) return {ParseStatus::BadEscape, p, lineEnd};
      out.push_back(static_cast<char>(hi * 16 + lo));
      p += 4;
      continue;
    }
    const char byte = EscapedByteOf(p[1]);
    if (!byte) return {ParseStatus::BadEscape, p, lineEnd};
    out.push_back(byte);
    p += 2;
  }
}

kvx_CUtilStr kvx_CUtilStrLit::Parse(const kvx_CUtilStr& text) {
  const char* begin = text.GetChars();
  const char* end = begin + text.GetLen();
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  if (begin == end || *begin != '"') return text;
  std::string value;
  const ParseResult result = ParseAt(begin, end, value);
  if (result.status != ParseStatus::Ok || result.stop != end) return text;
  return kvx_CUtilStr(value);
}
