#pragma once
// One engine string for each distinct name a reader meets: entries of the same name share one
// counted text instead of holding a copy each, and equal names compare by identity. The texts
// share blocks (kvx_CUtilStrPack): a tree of many distinct names takes no block for each.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "util/base/util_ptr.h"
#include "util/str/util_str.h"
#include "util/str/util_strpack_p.h"
#include "util/str/util_textword_p.h"

class kvx_CUtilRyxNamePool {
 public:
  // The number of name's shared string (not empty), counted from 0 in the order the pool met
  // them; added tells whether it met name for the first time.
  std::uint32_t Intern(std::string_view name, bool& added);
  // Valid until the next Intern.
  const kvx_CUtilStr& At(std::uint32_t number) const noexcept { return names[number]; }

  // Short names compare faster as words or in a loop than through a call.
  static bool IsSame(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    if (a.size() <= 8) return KeyOf(a) == KeyOf(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // A name of up to eight bytes as one word of its bytes (zeros after them), a longer one as a
  // mix of its first and last eight. The loads stay inside the name, overlapping where it is
  // not a multiple of their size, so that its length picks one of four ways, not the trip count
  // of a loop.
  static std::uint64_t KeyOf(std::string_view name) noexcept {
    using Word = kvx_CUtilTextWord;
    const char* at = name.data();
    const std::size_t len = name.size();
    if (len >= 8)
      return len == 8 ? Word::Load8(at) : Word::Load8(at) ^ (Word::Load8(at + len - 8) * kMul);
    if (len >= 4)
      return Word::Load4(at) | std::uint64_t(Word::Load4(at + len - 4)) << (8 * (len - 4));
    if (len == 0) return 0;
    const auto byte = [at](std::size_t i) {
      return std::uint64_t(static_cast<unsigned char>(at[i])) << (8 * i);
    };
    return byte(0) | byte(len / 2) | byte(len - 1);
  }

 private:
  struct Slot {
    std::uint64_t key;
    std::uint32_t hash;
    std::uint32_t index;  // into names, plus one; 0 for a free slot
  };
  static constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  static std::uint32_t HashOf(std::string_view name, std::uint64_t key) noexcept;
  void Grow();

  std::vector<kvx_CUtilStr> names;
  kvx_CUtilPtr<kvx_CUtilStrPack> pack;  // where the next names go
  std::vector<Slot> slots;              // a power of two, at most half used
};
