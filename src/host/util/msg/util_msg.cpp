/*
 * Builds a message's info text item by item and reads it back by position. AddInfo writes each
 * item as a quoted literal, GetInfoFrom parses those literals from the front until it reaches the
 * wanted one, and CalcStdText calls it to fill the bracketed numbers of the standard text.
 */
#include "util/msg/util_msg.h"

#include <cstring>
#include <string>

#include "util/str/util_strlit.h"

kvx_CUtilMsg::kvx_CUtilMsg(const kvx_CUtilStr& code, const kvx_CUtilStr& stdText)
    : code(code), stdText(stdText) {}

kvx_CUtilMsg::~kvx_CUtilMsg() = default;

kvx_CUtilMsg& kvx_CUtilMsg::AddInfo(const kvx_CUtilStr& item) {
  std::string text(info.GetView());
  if (infoCount) text.push_back(' ');
  text.push_back('"');
  kvx_CUtilStrLit::AppendExpanded(text, item.GetView(), 0);
  text.push_back('"');
  info = kvx_CUtilStr(text);
  ++infoCount;
  return *this;
}

kvx_CUtilStr kvx_CUtilMsg::CalcStdText() const {
  const std::string_view text = stdText.GetView();
  std::string out;
  out.reserve(text.size());
  kvx_CUtilStrBuf item;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('[', pos);
    if (open == std::string_view::npos) break;
    std::size_t close = open + 1;
    int number = 0;
    // At most nine digits are read, so number stays at 999999999 or below and cannot overflow an
    // int; a longer run meets no ']' here and stays plain text.
    while (close < text.size() && close - open <= 9 && text[close] >= '0' && text[close] <= '9') {
      number = number * 10 + (text[close] - '0');
      ++close;
    }
    const bool isPlaceholder = close > open + 1 && close < text.size() && text[close] == ']';
    if (isPlaceholder && GetInfoFrom(item, info.GetChars(), number)) {
      out.append(text, pos, open - pos);
      out.append(item.GetView());
      pos = close + 1;
    } else {
      // Only the bracket is taken over and the scan resumes right behind it, so in "[[1]" the
      // first bracket stays and [1] is still replaced.
      out.append(text, pos, open + 1 - pos);
      pos = open + 1;
    }
  }
  out.append(text, pos, std::string_view::npos);
  return kvx_CUtilStr(out);
}

bool kvx_CUtilMsg::GetInfoFrom(kvx_CUtilStrBuf& out, const char* infoText, int index) {
  out.Clear();
  if (!infoText || index < 0) return false;
  const char* p = infoText;
  const char* end = p + std::strlen(p);
  for (int item = 0; p < end; ++item) {
    while (p < end && *p == ' ') ++p;
    if (p == end || *p != '"') return false;
    std::string& value = out.GetText();
    const kvx_CUtilStrLit::ParseResult result = kvx_CUtilStrLit::ParseAt(p, end, value);
    if (result.status != kvx_CUtilStrLit::ParseStatus::Ok) {
      out.Clear();
      return false;
    }
    if (item == index) return true;
    out.Clear();
    p = result.stop;
  }
  return false;
}
