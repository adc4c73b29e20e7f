/*
 * Makes, shares and frees the counted text blocks behind engine strings. A new block starts with a
 * count of 1, and the string that adopts it takes over that reference without counting again.
 * Assignments only count or move references, and the last release ends in Free.
 */
#include "util/str/util_str.h"

#include <cstring>
#include <limits>
#include <new>

#include "sys/sys_mem.h"
#include "util/base/util_ptr.h"

kvx_CUtilStrEntry* kvx_CUtilStrEntry::Alloc(std::size_t len) {
  // For a huge len the sum below would wrap and give a block too small for the text.
  if (len > std::numeric_limits<std::size_t>::max() - sizeof(kvx_CUtilStrEntry)) {
    throw std::bad_alloc();
  }
  // The struct's size already includes one byte of chars, which leaves room for the NUL.
  auto* entry = static_cast<kvx_CUtilStrEntry*>(kvx_SysAlloc(sizeof(kvx_CUtilStrEntry) + len));
  entry->refCount = 1;
  entry->inPack = 0;
  entry->len = len;
  entry->chars[len] = '\0';
  return entry;
}

kvx_CUtilStrEntry* kvx_CUtilStrEntry::Make(const char* text, std::size_t len) {
  kvx_CUtilStrEntry* entry = Alloc(len);
  if (len) std::memcpy(entry->chars, text, len);
  return entry;
}

void kvx_CUtilStrEntry::Free(kvx_CUtilStrEntry* entry) noexcept {
  // Going back inPack bytes from the entry reaches the block's start, where the owner's pointer
  // lies.
  if (entry->inPack) {
    const kvx_CUtilPtrBase* owner;
    std::memcpy(&owner, reinterpret_cast<const char*>(entry) - entry->inPack, sizeof owner);
    kvx_CUtilPtrBase::RefReleaseOf(owner);
    return;
  }
  kvx_SysFree(entry);
}

kvx_CUtilStr::kvx_CUtilStr(const char* text) : kvx_CUtilStr(text, text ? std::strlen(text) : 0) {}

kvx_CUtilStr::kvx_CUtilStr(const char* text, std::size_t len)
    : entry(len ? kvx_CUtilStrEntry::Make(text, len) : nullptr) {}

// The entry is taken before Release, which empties this string: other may be this string.
kvx_CUtilStr& kvx_CUtilStr::operator=(const kvx_CUtilStr& other) noexcept {
  kvx_CUtilStrEntry* const taken = other.entry;
  // Counting before Release keeps a self-assigned text alive: a count of 1 goes to 2, then back to
  // 1.
  other.AddRef();
  Release();
  entry = taken;
  return *this;
}

kvx_CUtilStr& kvx_CUtilStr::operator=(kvx_CUtilStr&& other) noexcept {
  if (this != &other) {
    Release();
    entry = other.entry;
    other.entry = nullptr;
  }
  return *this;
}

kvx_CUtilStr kvx_CUtilStr::OfEntry(kvx_CUtilStrEntry* entry) noexcept {
  kvx_CUtilStr str;
  str.entry = entry;
  return str;
}

namespace {
// Both parts are in memory, so their lengths add up without overflow.
kvx_CUtilStr Concat(std::string_view a, std::string_view b) {
  kvx_CUtilStrEntry* joined = kvx_CUtilStrEntry::Alloc(a.size() + b.size());
  std::memcpy(joined->chars, a.data(), a.size());
  std::memcpy(joined->chars + a.size(), b.data(), b.size());
  return kvx_CUtilStr::OfEntry(joined);
}
}  // namespace

kvx_CUtilStr operator+(const kvx_CUtilStr& a, const kvx_CUtilStr& b) {
  if (b.IsEmpty()) return a;
  if (a.IsEmpty()) return b;
  return Concat(a.GetView(), b.GetView());
}
kvx_CUtilStr operator+(const kvx_CUtilStr& a, const char* b) {
  return a + kvx_CUtilStr(b);
}
kvx_CUtilStr operator+(const char* a, const kvx_CUtilStr& b) {
  return kvx_CUtilStr(a) + b;
}
