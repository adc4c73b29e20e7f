/*
 * Turns a line and column into text behind an optional context, and reads them back from its end.
 * ParseStd searches for colons from the right and stores a place only once both numbers have
 * passed ParseNumber; CalcStd wraps AppendStd.
 */
#include "util/stream/util_textstreampos.h"

#include <charconv>
#include <climits>

namespace {
// A component of the standard form: decimal digits only, 1 to INT_MAX.
bool ParseNumber(std::string_view text, int& value) {
  // The empty test must come first, since front() needs a character.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // Reaching the end of the text rejects "3x"; an overflow shows up in ec.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 1;
}
}  // namespace

bool kvx_CUtilTextStreamPos::ParseStd(kvx_CUtilTextStreamPos& pos, const kvx_CUtilStr& text) {
  pos = kvx_CUtilTextStreamPos();
  const std::string_view view = text.GetView();
  const std::size_t lastColon = view.rfind(':');
  if (lastColon == std::string_view::npos || lastColon == 0) return false;
  // In "scene.ryx:3:7" the colons are at 9 and 11, so the line starts at 10; "3:7" has no earlier
  // colon and starts at 0.
  const std::size_t lineColon = view.rfind(':', lastColon - 1);
  const std::size_t lineStart = lineColon == std::string_view::npos ? 0 : lineColon + 1;
  int line = 0;
  int col = 0;
  if (!ParseNumber(view.substr(lineStart, lastColon - lineStart), line) ||
      !ParseNumber(view.substr(lastColon + 1), col)) {
    return false;
  }
  pos.line = line;
  pos.col = col;
  return true;
}

kvx_CUtilStr kvx_CUtilTextStreamPos::CalcStd(const kvx_CUtilStr& context) const {
  std::string out;
  AppendStd(out, context.GetView(), line, col);
  return kvx_CUtilStr(out);
}

void kvx_CUtilTextStreamPos::AppendStd(std::string& out, std::string_view context, int line,
                                       int col) {
  // The longest 32-bit int, "-2147483648", takes 11 characters, and to_chars adds no terminator.
  char digits[12];
  out.reserve(out.size() + context.size() + 2 * sizeof digits);
  if (!context.empty()) {
    out.append(context);
    out.push_back(':');
  }
  out.append(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);
  out.push_back(':');
  out.append(digits, std::to_chars(digits, digits + sizeof digits, col).ptr);
}
