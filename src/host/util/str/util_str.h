#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/base/util_api.h"

/// The shared text behind engine strings: a count, a length and the bytes, in one block from
/// the memory hooks. Code that builds a long text in place (a converter) fills one and hands it
/// to kvx_CUtilStr::OfEntry; everything else uses kvx_CUtilStr.
///
/// A reader that makes many short strings at once packs them into shared blocks instead: such
/// an entry's inPack is its offset in the block, whose first 8 bytes name the block's owner (a
/// kvx_CUtilPtrBase), which the entry holds one reference to.
/// \ingroup host_util
struct KVX_UTIL_API kvx_CUtilStrEntry {
  int refCount;          ///< The strings that share this entry; below 1 it is freed.
  std::uint32_t inPack;  ///< The offset in a shared block (never 0); 0 from Alloc and Make.
  std::size_t len;       ///< The bytes of the text, NUL bytes included.
  char chars[1];         ///< len bytes and a terminating NUL

  /// A new entry with count 1, through the memory hooks; throws std::bad_alloc. Alloc leaves the
  /// len bytes for the caller to fill.
  static kvx_CUtilStrEntry* Alloc(std::size_t len);
  /// A new entry with count 1 holding a copy of the len bytes at text.
  static kvx_CUtilStrEntry* Make(const char* text, std::size_t len);
  /// Gives the block back to the memory hooks, whatever the count says; an entry in a shared
  /// block drops its reference to the block's owner instead.
  static void Free(kvx_CUtilStrEntry* entry) noexcept;
};

/// Engine strings: a pointer to a shared, reference-counted entry of 8-bit text (UTF-8 by
/// convention), null for the empty string.
///
/// Lengths are explicit, so a string may hold NUL bytes. Copies share the entry, and nothing
/// changes a shared text: kvx_CUtilStrBuf is the editable form. The string bridge
/// (kvx_GuiInterfWxStrOfEngStr) carries any byte string to the toolkit and back. Counts are
/// not atomic; everything runs on one thread. Making a text allocates through the memory hooks
/// and throws std::bad_alloc on failure.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilStr {
 public:
  kvx_CUtilStr() noexcept = default;
  /// A copy of the C string text (null: the empty string).
  kvx_CUtilStr(const char* text);
  /// A copy of the len bytes at text.
  kvx_CUtilStr(const char* text, std::size_t len);
  /// A copy of text.
  explicit kvx_CUtilStr(std::string_view text) : kvx_CUtilStr(text.data(), text.size()) {}
  /// Shares other's text.
  kvx_CUtilStr(const kvx_CUtilStr& other) noexcept : entry(other.entry) { AddRef(); }
  /// Takes other's text; other is empty afterwards.
  kvx_CUtilStr(kvx_CUtilStr&& other) noexcept : entry(other.entry) { other.entry = nullptr; }
  ~kvx_CUtilStr() { Release(); }

  /// Shares other's text; assigning a string to itself changes nothing.
  kvx_CUtilStr& operator=(const kvx_CUtilStr& other) noexcept;
  /// Takes other's text; other is empty afterwards.
  kvx_CUtilStr& operator=(kvx_CUtilStr&& other) noexcept;

  /// Adopts an entry whose count already includes this reference.
  static kvx_CUtilStr OfEntry(kvx_CUtilStrEntry* entry) noexcept;

  /// The bytes, NUL-terminated ("" for the empty string); valid while the string holds them.
  const char* GetChars() const noexcept { return entry ? entry->chars : ""; }
  /// The number of bytes.
  std::size_t GetLen() const noexcept { return entry ? entry->len : 0; }
  /// Whether the string has no entry, as the empty string has none.
  bool IsEmpty() const noexcept { return entry == nullptr; }
  /// The bytes as a view, NUL bytes included.
  std::string_view GetView() const noexcept { return {GetChars(), GetLen()}; }
  /// Identity of the shared text: two strings with the same entry share one copy.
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

/// a followed by b, in a new text; when either is empty, the other's shared text.
/// \relates kvx_CUtilStr
KVX_UTIL_API kvx_CUtilStr operator+(const kvx_CUtilStr& a, const kvx_CUtilStr& b);
/// a followed by the C string b.
/// \relates kvx_CUtilStr
KVX_UTIL_API kvx_CUtilStr operator+(const kvx_CUtilStr& a, const char* b);
/// The C string a followed by b.
/// \relates kvx_CUtilStr
KVX_UTIL_API kvx_CUtilStr operator+(const char* a, const kvx_CUtilStr& b);

/// Whether both hold the same bytes.
/// \relates kvx_CUtilStr
inline bool operator==(const kvx_CUtilStr& a, const kvx_CUtilStr& b) noexcept {
  return a.GetView() == b.GetView();
}
/// Whether the bytes differ.
/// \relates kvx_CUtilStr
inline bool operator!=(const kvx_CUtilStr& a, const kvx_CUtilStr& b) noexcept {
  return !(a == b);
}
/// Whether a holds exactly the C string b (which must not be null).
/// \relates kvx_CUtilStr
inline bool operator==(const kvx_CUtilStr& a, const char* b) noexcept {
  return a.GetView() == std::string_view(b);
}
/// Whether a differs from the C string b (which must not be null).
/// \relates kvx_CUtilStr
inline bool operator!=(const kvx_CUtilStr& a, const char* b) noexcept {
  return !(a == b);
}
