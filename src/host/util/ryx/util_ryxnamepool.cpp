#include "util/ryx/util_ryxnamepool.h"

#include <cstring>

#include "util/ryx/util_ryxnameindex.h"

const kvx_CUtilStr& kvx_CUtilRyxNamePool::Intern(std::string_view name) {
  if (2 * (names.size() + 1) > slots.size()) Grow();
  const std::uint32_t hash = kvx_CUtilRyxNameIndex::Hash(name);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  for (; slots[at].index; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    if (slot.hash == hash && slot.entry->len == name.size() &&
        std::memcmp(slot.entry->chars, name.data(), name.size()) == 0) {
      return names[slot.index - 1];
    }
  }
  names.emplace_back(name);
  slots[at] = {hash, static_cast<std::uint32_t>(names.size()), names.back().GetEntry()};
  return names.back();
}

void kvx_CUtilRyxNamePool::Grow() {
  std::vector<Slot> grown(slots.empty() ? 256 : 2 * slots.size(), Slot{0, 0, nullptr});
  const std::size_t mask = grown.size() - 1;
  for (const Slot& slot : slots) {
    if (!slot.index) continue;
    std::size_t at = slot.hash & mask;
    while (grown[at].index) at = (at + 1) & mask;
    grown[at] = slot;
  }
  slots.swap(grown);
}
