#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

/// The literal syntax of engine strings: a double-quoted text on one line with the escapes
/// `\\`, `\"`, `\n`, `\r`, `\t` and `\xHH` (two hex digits, either case).
///
/// ExpandStr uses `\xHH` for the other control bytes, for 0x7F, for bytes that are not
/// well-formed UTF-8 and for the bytes of U+2028 and U+2029 (which break a line of the text
/// control); other well-formed UTF-8 stays readable. So `Parse(ExpandStr(s, true, 0, 0)) == s`
/// for every byte string s, NUL bytes included: the form in which message items, chunk strings
/// and edited string values travel as text.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilStrLit {
 public:
  /// The flags of ExpandStr and AppendExpanded.
  enum : int {
    FlagAsciiOnly = 1,  ///< Escape every byte above 0x7F too, for 7-bit outputs.
  };

  /// The literal form of value: with quotes when quoted; flags 0 or FlagAsciiOnly. maxLen 0 (or
  /// less) expands the whole value; otherwise at most maxLen bytes of the value (never splitting a
  /// character), followed by "..." when it was cut, for labels that must stay short.
  static kvx_CUtilStr ExpandStr(const kvx_CUtilStr& value, bool quoted, int flags, int maxLen);

  /// Never fails: when the text, trimmed of blanks (space, tab, CR, LF), is exactly one
  /// well-formed literal, its value; otherwise the text unchanged (a typed `C:\dir` stays
  /// `C:\dir`, an unterminated literal stays as typed). A raw line end inside the quotes stands
  /// for itself.
  static kvx_CUtilStr Parse(const kvx_CUtilStr& text);

  /// Appends the literal form of value, without quotes, to out: the building block of
  /// ExpandStr for writers of larger texts.
  static void AppendExpanded(std::string& out, std::string_view value, int flags);
  /// How ParseAt ended.
  enum class ParseStatus {
    Ok,            ///< A closing quote ended the literal.
    Unterminated,  ///< The text ended first (after a lone backslash too).
    BadEscape      ///< A backslash followed by anything but the escapes above.
  };
  /// What ParseAt found.
  struct ParseResult {
    /// How it ended.
    ParseStatus status;
    /// Behind the closing quote; at the fault otherwise (end when unterminated).
    const char* stop;
    /// The first raw line end (LF, CR or U+2029) before stop, or null.
    const char* lineEnd;
  };
  /// Reads one literal whose opening quote is at begin (begin < end) and appends its value to
  /// out (on a fault, the part read before it). A raw line end stands for itself; a reader of a
  /// text in lines refuses it by lineEnd, as the chunk reader does.
  static ParseResult ParseAt(const char* begin, const char* end, std::string& out);
};
