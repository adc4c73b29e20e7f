// The reader's pool of names: one number for each distinct name, whatever its length and
// wherever two names differ, and names compared by their bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "util/ryx/util_ryxnamepool_p.h"

namespace {
// Names of every length up to 24 (the pool takes short ones as words, long ones in parts), for
// each a name that differs from it in one byte at each place, and more; each once.
std::vector<std::string> NamesDifferingAnywhere() {
  std::vector<std::string> names;
  for (std::size_t len = 1; len <= 24; ++len) {
    std::string name;
    for (std::size_t i = 0; i < len; ++i) name += static_cast<char>('a' + i % 26);
    names.push_back(name);
    for (std::size_t at = 0; at < len; ++at) {
      std::string other = name;
      other[at] = '_';
      names.push_back(other);
    }
  }
  // Every name of two letters up to ten long: names that share most of their bytes, in every
  // arrangement, as a word of overlapping loads could mix them up.
  for (std::size_t len = 1; len <= 10; ++len) {
    for (unsigned bits = 0; bits < (1u << len); ++bits) {
      std::string name;
      for (std::size_t i = 0; i < len; ++i) name += bits >> i & 1 ? 'b' : 'a';
      names.push_back(name);
    }
  }
  std::set<std::string> seen;
  std::vector<std::string> distinct;
  for (const std::string& name : names) {
    if (seen.insert(name).second) distinct.push_back(name);
  }
  return distinct;
}

TEST(RyxNamePool, EachDistinctNameHasOneNumber) {
  const std::vector<std::string> names = NamesDifferingAnywhere();
  kvx_CUtilRyxNamePool pool;
  std::vector<std::uint32_t> numbers;
  std::set<std::uint32_t> distinct;
  for (const std::string& name : names) {
    bool added = false;
    numbers.push_back(pool.Intern(name, added));
    EXPECT_TRUE(added) << name;
    distinct.insert(numbers.back());
  }
  EXPECT_EQ(distinct.size(), names.size());
  // Again, out of order, from copies elsewhere in memory: the same numbers, nothing added.
  for (std::size_t i = names.size(); i-- > 0;) {
    const std::string copy = names[i];
    bool added = true;
    EXPECT_EQ(pool.Intern(copy, added), numbers[i]) << copy;
    EXPECT_FALSE(added) << copy;
    EXPECT_EQ(pool.At(numbers[i]).GetView(), copy);
  }
}

TEST(RyxNamePool, NamesCompareByTheirBytes) {
  const std::vector<std::string> names = NamesDifferingAnywhere();
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      if (kvx_CUtilRyxNamePool::IsSame(a, b) != (a == b)) ADD_FAILURE() << a << " " << b;
    }
    // A name and its own start, which shares its first bytes and its word loads.
    EXPECT_FALSE(kvx_CUtilRyxNamePool::IsSame(a, std::string_view(a).substr(0, a.size() - 1)));
  }
}
}  // namespace
