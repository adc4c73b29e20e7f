#include "util/ryx/util_ryxnamepool_p.h"

#include <cstring>

std::uint32_t kvx_CUtilRyxNamePool::Hash(std::string_view name) noexcept {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = name.size() * kMul;
  const char* at = name.data();
  std::size_t left = name.size();
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    hash = (hash ^ word) * kMul;
    hash ^= hash >> 32;
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < left; ++i) {
    tail |= std::uint64_t(static_cast<unsigned char>(at[i])) << (8 * i);
  }
  hash = (hash ^ tail) * kMul;
  return static_cast<std::uint32_t>(hash >> 32);
}

std::uint32_t kvx_CUtilRyxNamePool::Intern(std::string_view name, bool& added) {
  if (2 * (names.size() + 1) > slots.size()) Grow();
  const std::uint32_t hash = Hash(name);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  for (; slots[at].index; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    if (slot.hash == hash && IsSame(names[slot.index - 1].GetView(), name)) {
      added = false;
      return slot.index - 1;
    }
  }
  names.push_back(kvx_CUtilStrPack::Make(pack, name));
  slots[at] = {hash, static_cast<std::uint32_t>(names.size())};
  added = true;
  return slots[at].index - 1;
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
