#pragma once
// The editable form of an engine string.
#include <cstddef>
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilStrBuf {
 public:
  kvx_CUtilStrBuf() = default;
  explicit kvx_CUtilStrBuf(const kvx_CUtilStr& from) : text(from.GetView()) {}

  void Set(std::string_view chars) { text.assign(chars); }
  void Clear() noexcept { text.clear(); }
  void Reserve(std::size_t len) { text.reserve(len); }
  void Append(std::string_view chars) { text.append(chars); }
  void Append(const kvx_CUtilStr& chars) { text.append(chars.GetView()); }
  // A C string would convert to both of the above.
  void Append(const char* chars) { text.append(chars); }
  void Append(char c) { text.push_back(c); }

  // Replaces every occurrence of placeholder, left to right in one pass; inserted text is never
  // searched again. Returns how many were replaced.
  int Replace(std::string_view placeholder, std::string_view replacement);
  int Replace(const kvx_CUtilStr& placeholder, const kvx_CUtilStr& replacement) {
    return Replace(placeholder.GetView(), replacement.GetView());
  }
  int Replace(const char* placeholder, const char* replacement) {
    return Replace(std::string_view(placeholder), std::string_view(replacement));
  }

  const char* GetChars() const noexcept { return text.c_str(); }
  std::size_t GetLen() const noexcept { return text.size(); }
  std::string_view GetView() const noexcept { return text; }
  kvx_CUtilStr GetStr() const { return kvx_CUtilStr(GetView()); }
  // The underlying text, for writers that build large texts in place.
  std::string& GetText() noexcept { return text; }

 private:
  std::string text;
};
