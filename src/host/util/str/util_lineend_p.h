#pragma once
// Where the lines of a text end, counted as the text control that shows engine texts counts
// them (measured with the toolkit's multi-line text control on GTK 3: GetNumberOfLines,
// PositionToXY, XYToPosition). A line ends at "\n", at "\r\n" (one line end), at a lone "\r"
// and at U+2029 PARAGRAPH SEPARATOR. U+2028 LINE SEPARATOR breaks the line on screen, yet the
// control counts it as a character of its line; U+0085 NEXT LINE, VT and FF end nothing there.
// Places (line and column) follow these line ends, so that the control's caret lands on them.
#include <cstddef>

class kvx_CUtilLineEnd {
 public:
  // The bytes of the line end at `at` (at < end): 1 for "\n" and a lone "\r", 2 for "\r\n",
  // 3 for U+2029; 0 when no line ends there.
  static std::size_t LenAt(const char* at, const char* end) noexcept {
    const auto c = static_cast<unsigned char>(*at);
    if (c == '\n') return 1;
    if (c == '\r') return end - at > 1 && at[1] == '\n' ? 2 : 1;
    return IsSeparatorAt(at, end) && at[2] == '\xA9' ? 3 : 0;
  }
  // The first line end in [at, end), or end.
  static const char* Find(const char* at, const char* end) noexcept;
  // U+2028 or U+2029 at `at` (at < end): the characters that break a line on screen beyond the
  // ASCII line ends. A literal escapes them to stay on one line.
  static bool IsSeparatorAt(const char* at, const char* end) noexcept {
    return end - at > 2 && at[0] == '\xE2' && at[1] == '\x80' &&
           (at[2] == '\xA8' || at[2] == '\xA9');
  }
};
