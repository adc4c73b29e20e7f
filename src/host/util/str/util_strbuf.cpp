/*
 * Replaces by building the new text in a second string and swapping it in last, so a failed
 * allocation leaves the buffer unchanged.
 */
#include "util/str/util_strbuf.h"

int kvx_CUtilStrBuf::Replace(std::string_view placeholder, std::string_view replacement) {
  if (placeholder.empty()) return 0;
  std::size_t found = text.find(placeholder);
  if (found == std::string::npos) return 0;
  std::string result;
  result.reserve(text.size() + replacement.size());
  std::size_t from = 0;
  int count = 0;
  for (; found != std::string::npos; found = text.find(placeholder, from)) {
    result.append(text, from, found - from);
    result.append(replacement);
    // Matches never overlap: "aa" in "aaa" counts once.
    from = found + placeholder.size();
    ++count;
  }
  result.append(text, from, std::string::npos);
  text.swap(result);
  return count;
}
