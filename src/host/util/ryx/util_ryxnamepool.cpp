#include "util/ryx/util_ryxnamepool.h"

#include "util/ryx/util_ryxnameindex.h"

const kvx_CUtilStr& kvx_CUtilRyxNamePool::Intern(std::string_view name) {
  if (2 * (names.size() + 1) > slots.size()) Grow();
  const std::uint32_t hash = kvx_CUtilRyxNameIndex::Hash(name);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  for (; slots[at].index; at = (at + 1) & mask) {
    const kvx_CUtilStr& known = names[slots[at].index - 1];
    if (slots[at].hash == hash && known.GetView() == name) return known;
  }
  names.emplace_back(name);
  slots[at] = {hash, static_cast<std::uint32_t>(names.size())};
  return names.back();
}

void kvx_CUtilRyxNamePool::Grow() {
  std::vector<Slot> grown(slots.empty() ? 256 : 2 * slots.size(), Slot{0, 0});
  const std::size_t mask = grown.size() - 1;
  for (const Slot& slot : slots) {
    if (!slot.index) continue;
    std::size_t at = slot.hash & mask;
    while (grown[at].index) at = (at + 1) & mask;
    grown[at] = slot;
  }
  slots.swap(grown);
}
