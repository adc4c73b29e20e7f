#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"
#include "util/cont/util_array.h"

/// A hash index from entry names to entry positions, so that finding a name in a large chunk,
/// and with it every duplicate check of a build, costs O(1) instead of a scan.
///
/// kvx_CUtilRyxChunk keeps one for a chunk of MinCount entries or more; a tool finds entries
/// through the chunk (FindIndex and the like), never through the index itself.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxNameIndex {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// Chunks with fewer entries are scanned.
  static constexpr int MinCount = 16;

  /// The hash of a name's bytes, as Add and Find of a name take it.
  static std::uint32_t Hash(std::string_view name) noexcept;

  /// Whether anything was ever added.
  bool IsBuilt() const noexcept { return slots.GetCount() != 0; }
  /// Adds a name that is not in the index yet, at a position. Throws std::bad_alloc.
  void Add(std::string_view name, int position) { Add(Hash(name), position); }
  /// The position of name, or -1; nameOf(i) gives the name at position i.
  template <class NameOf>
  int Find(std::string_view name, NameOf nameOf) const noexcept {
    return Find(Hash(name), [&](int position) { return nameOf(position) == name; });
  }

  /// The same with a hash of the caller's, for keys other than the name's bytes.
  void Add(std::uint32_t hash, int position);
  /// The first position whose hash matches and for which isAt(position) holds, or -1.
  template <class IsAt>
  int Find(std::uint32_t hash, IsAt isAt) const noexcept {
    if (!IsBuilt()) return -1;
    const std::size_t mask = slots.GetCount() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Slot& probe = slots[slot];
      if (probe.position < 0) return -1;
      if (probe.hash == hash && isAt(probe.position)) return probe.position;
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    int position = -1;  // -1: free
  };
  void Place(Slot slot) noexcept;
  void Resize(std::size_t size);

  kvx_CUtilOwnArray<Slot> slots;  // a power of two, at most half used
  std::size_t used = 0;
};
