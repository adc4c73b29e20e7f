/*
 * Fills an open-addressing table with linear probing; slots keep hashes and positions, so growing
 * needs no names.
 */
#include "util/ryx/util_ryxnameindex.h"

#include <utility>

std::uint32_t kvx_CUtilRyxNameIndex::Hash(std::string_view name) noexcept {
  std::uint32_t hash = 2166136261u;  // FNV-1a: names are short
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

void kvx_CUtilRyxNameIndex::Place(Slot slot) noexcept {
  const std::size_t mask = slots.GetCount() - 1;
  std::size_t at = slot.hash & mask;
  while (slots[at].position >= 0) at = (at + 1) & mask;
  slots[at] = slot;
  ++used;
}

void kvx_CUtilRyxNameIndex::Resize(std::size_t size) {
  // The new array is allocated before the exchange, so std::bad_alloc leaves the index unchanged.
  kvx_CUtilOwnArray<Slot> old = std::exchange(slots, kvx_CUtilOwnArray<Slot>(size));
  used = 0;
  for (std::size_t i = 0; i < old.GetCount(); ++i) {
    if (old[i].position >= 0) Place(old[i]);
  }
}

void kvx_CUtilRyxNameIndex::Add(std::uint32_t hash, int position) {
  // The 33rd name, as 2 * 33 > 64, doubles 64 slots to 128; a probe thus meets a free slot.
  if (2 * (used + 1) > slots.GetCount()) Resize(slots.GetCount() ? 2 * slots.GetCount() : 64);
  Place({hash, position});
}
