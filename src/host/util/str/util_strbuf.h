#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

/// The editable form of an engine string: bytes in a buffer of its own, made into a
/// kvx_CUtilStr with GetStr when done. The buffer's memory comes from the standard allocator,
/// not the memory hooks; growing it throws std::bad_alloc on failure.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilStrBuf {
 public:
  kvx_CUtilStrBuf() = default;
  /// A copy of from's bytes.
  explicit kvx_CUtilStrBuf(const kvx_CUtilStr& from) : text(from.GetView()) {}

  /// Replaces the bytes by chars.
  void Set(std::string_view chars) { text.assign(chars); }
  /// Empties the buffer.
  void Clear() noexcept { text.clear(); }
  /// Room for len bytes, so that appending up to that needs no growth.
  void Reserve(std::size_t len) { text.reserve(len); }
  /// Appends chars.
  void Append(std::string_view chars) { text.append(chars); }
  /// Appends the bytes of chars.
  void Append(const kvx_CUtilStr& chars) { text.append(chars.GetView()); }
  /// Appends the C string chars (not null); without this, a C string would convert to both of
  /// the above.
  void Append(const char* chars) { text.append(chars); }
  /// Appends one byte.
  void Append(char c) { text.push_back(c); }

  /// Replaces every occurrence of placeholder, left to right in one pass; inserted text is never
  /// searched again. Returns how many were replaced; an empty placeholder replaces nothing.
  int Replace(std::string_view placeholder, std::string_view replacement);
  /// Replace with engine strings.
  int Replace(const kvx_CUtilStr& placeholder, const kvx_CUtilStr& replacement) {
    return Replace(placeholder.GetView(), replacement.GetView());
  }
  /// Replace with C strings (neither null).
  int Replace(const char* placeholder, const char* replacement) {
    return Replace(std::string_view(placeholder), std::string_view(replacement));
  }

  /// The bytes, NUL-terminated; valid until the next change.
  const char* GetChars() const noexcept { return text.c_str(); }
  /// The number of bytes.
  std::size_t GetLen() const noexcept { return text.size(); }
  /// The bytes as a view; valid until the next change.
  std::string_view GetView() const noexcept { return text; }
  /// The bytes as a new engine string.
  kvx_CUtilStr GetStr() const { return kvx_CUtilStr(GetView()); }
  /// The underlying text, for writers that build large texts in place.
  std::string& GetText() noexcept { return text; }

 private:
  std::string text;
};
