#include "util/str/util_strpack_p.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "sys/sys_mem.h"

namespace {
// Large enough that the hooks see one call for some thousands of names, small enough that a
// name kept alone holds little.
constexpr std::size_t kPackBytes = std::size_t(64) << 10;
// What a string in a pack takes besides its bytes: the entry's fields and the terminating NUL.
// The owner is named once, at the start of the block, where each entry's offset leads.
constexpr std::size_t kOverhead = offsetof(kvx_CUtilStrEntry, chars) + 1;
constexpr std::size_t kOwnerBytes = sizeof(const kvx_CUtilPtrBase*);
// Longer texts are rare among names; a block of their own wastes no pack.
constexpr std::size_t kMaxPackedLen = kPackBytes / 16;
constexpr std::size_t kAlign = alignof(kvx_CUtilStrEntry);
static_assert(kOwnerBytes % kAlign == 0, "the first entry is aligned");
static_assert(kPackBytes <= UINT32_MAX, "an offset in the pack fits in inPack");
}  // namespace

kvx_CUtilStrPack::kvx_CUtilStrPack()
    : block(static_cast<char*>(kvx_SysAllocArray(kPackBytes))), used(kOwnerBytes) {
  const kvx_CUtilPtrBase* owner = this;
  std::memcpy(block, &owner, sizeof owner);
}

kvx_CUtilStrPack::~kvx_CUtilStrPack() {
  kvx_SysFreeArray(block);
}

kvx_CUtilStr kvx_CUtilStrPack::Make(kvx_CUtilPtr<kvx_CUtilStrPack>& pack, std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > kMaxPackedLen) return kvx_CUtilStr(text);
  const std::size_t bytes = (kOverhead + text.size() + kAlign - 1) & ~(kAlign - 1);
  if (!pack || kPackBytes - pack->used < bytes) pack = new kvx_CUtilStrPack;
  kvx_CUtilStrPack* owner = pack.Get();
  auto* entry = new (owner->block + owner->used) kvx_CUtilStrEntry;
  entry->refCount = 1;
  entry->inPack = static_cast<std::uint32_t>(owner->used);
  entry->len = text.size();
  std::memcpy(entry->chars, text.data(), text.size());
  entry->chars[text.size()] = '\0';
  owner->used += bytes;
  RefAddOf(owner);
  return kvx_CUtilStr::OfEntry(entry);
}
