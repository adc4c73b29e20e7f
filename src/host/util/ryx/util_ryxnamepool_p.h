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

class kvx_CUtilRyxNamePool {
 public:
  // The number of name's shared string (not empty), counted from 0 in the order the pool met
  // them; added tells whether it met name for the first time.
  std::uint32_t Intern(std::string_view name, bool& added);
  // Valid until the next Intern.
  const kvx_CUtilStr& At(std::uint32_t number) const noexcept { return names[number]; }

  // Eight bytes a step: names are short, and most take one or two steps.
  static std::uint32_t Hash(std::string_view name) noexcept;
  // Short names compare faster in a loop than through a call.
  static bool IsSame(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t index;  // into names, plus one; 0 for a free slot
  };
  void Grow();

  std::vector<kvx_CUtilStr> names;
  kvx_CUtilPtr<kvx_CUtilStrPack> pack;  // where the next names go
  std::vector<Slot> slots;              // a power of two, at most half used
};
