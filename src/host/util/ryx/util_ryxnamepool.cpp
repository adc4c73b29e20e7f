/*
 * Numbers distinct names through an open-addressing table. Intern makes room before it probes, so
 * the free slot that ends a failed search can take the new name. Growing moves slots by their
 * stored hashes, and the numbers stay as they were.
 */
#include "util/ryx/util_ryxnamepool_p.h"

std::uint32_t kvx_CUtilRyxNamePool::HashOf(std::string_view name, std::uint64_t key) noexcept {
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMul;
    return hash ^ (hash >> 32);
  };
  // The length is mixed in because keys are padded with zeros: "a" and "a" followed by a NUL byte
  // share one key.
  std::uint64_t hash = mix(name.size() * kMul, key);
  // The key holds the first and the last eight bytes; the ones between count too.
  for (std::size_t at = 8; at + 8 < name.size(); at += 8)
    hash = mix(hash, kvx_CUtilTextWord::Load8(name.data() + at));
  return static_cast<std::uint32_t>((hash * kMul) >> 32);
}

std::uint32_t kvx_CUtilRyxNamePool::Intern(std::string_view name, bool& added) {
  if (2 * (names.size() + 1) > slots.size()) Grow();
  const std::uint64_t key = KeyOf(name);
  const std::uint32_t hash = HashOf(name, key);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  for (; slots[at].index; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    if (slot.key != key || slot.hash != hash) continue;
    // The key of a short name is its bytes: only the length is left to compare.
    const std::string_view found = names[slot.index - 1].GetView();
    if (name.size() <= 8 ? found.size() == name.size() : IsSame(found, name)) {
      added = false;
      return slot.index - 1;
    }
  }
  // Stored before the slot is written, so a throw leaves no slot pointing at a missing name.
  names.push_back(kvx_CUtilStrPack::Make(pack, name));
  slots[at] = {key, hash, static_cast<std::uint32_t>(names.size())};
  added = true;
  return slots[at].index - 1;
}

void kvx_CUtilRyxNamePool::Grow() {
  // 256 slots take 128 names; the 129th doubles them.
  std::vector<Slot> grown(slots.empty() ? 256 : 2 * slots.size(), Slot{});
  const std::size_t mask = grown.size() - 1;
  for (const Slot& slot : slots) {
    if (!slot.index) continue;
    std::size_t at = slot.hash & mask;
    while (grown[at].index) at = (at + 1) & mask;
    grown[at] = slot;
  }
  slots.swap(grown);
}
