#pragma once
// The literal syntax of engine strings: a double-quoted text on one line with the escapes
// \\ \" \n \r \t and \xHH (two hex digits). ExpandStr uses \xHH for the other control bytes, for
// 0x7F, for bytes that are not well-formed UTF-8 and for the bytes of U+2028 and U+2029 (which
// break a line of the text control); other well-formed UTF-8 stays readable.
#include <cstddef>
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilStrLit {
 public:
  enum : int {
    FlagAsciiOnly = 1,  // escape every byte above 0x7F too, for 7-bit outputs
  };

  // The literal form of value: with quotes when quoted; flags as above. maxLen 0 expands the
  // whole value; otherwise at most maxLen bytes of it (never splitting a character), followed by
  // "..." when it was cut, for labels that must stay short.
  static kvx_CUtilStr ExpandStr(const kvx_CUtilStr& value, bool quoted, int flags, int maxLen);

  // Never fails: when the text, trimmed of blanks, is exactly one well-formed literal, its value;
  // otherwise the text unchanged (a typed C:\dir stays C:\dir).
  static kvx_CUtilStr Parse(const kvx_CUtilStr& text);

  // The building blocks, for readers and writers of larger texts.
  static void AppendExpanded(std::string& out, std::string_view value, int flags);
  enum class ParseStatus { Ok, Unterminated, BadEscape };
  struct ParseResult {
    ParseStatus status;
    const char* stop;     // behind the closing quote; at the fault otherwise
    const char* lineEnd;  // the first raw line end before stop (kvx_CUtilLineEnd), or null
  };
  // Reads one literal whose opening quote is at begin (begin < end) and appends its value to out.
  // A raw line end stands for itself; a reader of a text in lines refuses it by lineEnd.
  static ParseResult ParseAt(const char* begin, const char* end, std::string& out);
};
