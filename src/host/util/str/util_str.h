#pragma once
// Engine strings: a pointer to a shared, reference-counted entry of 8-bit text (UTF-8 by
// convention), null for the empty string. Lengths are explicit, so a string may hold NUL bytes.
#include <cstddef>
#include <string_view>

#include "util/base/util_api.h"

struct KVX_UTIL_API kvx_CUtilStrEntry {
  int refCount;
  std::size_t len;
  char chars[1];  // len bytes and a terminating NUL

  // A new entry with count 1, through the memory hooks; throws std::bad_alloc. Alloc leaves the
  // len bytes for the caller to fill.
  static kvx_CUtilStrEntry* Alloc(std::size_t len);
  static kvx_CUtilStrEntry* Make(const char* text, std::size_t len);
  static void Free(kvx_CUtilStrEntry* entry) noexcept;
};

class KVX_UTIL_API kvx_CUtilStr {
 public:
  kvx_CUtilStr() noexcept = default;
  kvx_CUtilStr(const char* text);
  kvx_CUtilStr(const char* text, std::size_t len);
  explicit kvx_CUtilStr(std::string_view text) : kvx_CUtilStr(text.data(), text.size()) {}
  kvx_CUtilStr(const kvx_CUtilStr& other) noexcept : entry(other.entry) { AddRef(); }
  kvx_CUtilStr(kvx_CUtilStr&& other) noexcept : entry(other.entry) { other.entry = nullptr; }
  ~kvx_CUtilStr() { Release(); }

  kvx_CUtilStr& operator=(const kvx_CUtilStr& other) noexcept;
  kvx_CUtilStr& operator=(kvx_CUtilStr&& other) noexcept;

  // Adopts an entry whose count already includes this reference.
  static kvx_CUtilStr OfEntry(kvx_CUtilStrEntry* entry) noexcept;

  const char* GetChars() const noexcept { return entry ? entry->chars : ""; }
  std::size_t GetLen() const noexcept { return entry ? entry->len : 0; }
  bool IsEmpty() const noexcept { return entry == nullptr; }
  std::string_view GetView() const noexcept { return {GetChars(), GetLen()}; }
  // Identity of the shared text: two strings with the same entry share one copy.
  const kvx_CUtilStrEntry* GetEntry() const noexcept { return entry; }

 private:
  void AddRef() const noexcept {
    if (entry) ++entry->refCount;
  }
  void Release() noexcept {
    if (entry && --entry->refCount < 1) kvx_CUtilStrEntry::Free(entry);
    entry = nullptr;
  }

  kvx_CUtilStrEntry* entry = nullptr;
};

KVX_UTIL_API kvx_CUtilStr operator+(const kvx_CUtilStr& a, const kvx_CUtilStr& b);
KVX_UTIL_API kvx_CUtilStr operator+(const kvx_CUtilStr& a, const char* b);
KVX_UTIL_API kvx_CUtilStr operator+(const char* a, const kvx_CUtilStr& b);

inline bool operator==(const kvx_CUtilStr& a, const kvx_CUtilStr& b) noexcept {
  return a.GetView() == b.GetView();
}
inline bool operator!=(const kvx_CUtilStr& a, const kvx_CUtilStr& b) noexcept {
  return !(a == b);
}
inline bool operator==(const kvx_CUtilStr& a, const char* b) noexcept {
  return a.GetView() == std::string_view(b);
}
inline bool operator!=(const kvx_CUtilStr& a, const char* b) noexcept {
  return !(a == b);
}
