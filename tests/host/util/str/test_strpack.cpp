// Strings packed into shared blocks: they read as any engine string, outlive whatever made
// them, and give every block back when the last one goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/alloc_hooks.h"
#include "util/str/util_str.h"
#include "util/str/util_strpack_p.h"

namespace {
TEST(StrPack, StringsReadBackAndSpanPacks) {
  kvx_CTestAllocHooks hooks;
  std::vector<kvx_CUtilStr> made;
  {
    kvx_CUtilPtr<kvx_CUtilStrPack> pack;
    // Enough names to fill several packs, with NUL bytes and the longest packed length.
    for (int i = 0; i < 20000; ++i) {
      made.push_back(
          kvx_CUtilStrPack::Make(pack, "name_" + std::to_string(i) + std::string(1, '\0')));
    }
    made.push_back(kvx_CUtilStrPack::Make(pack, std::string(4096, 'x')));
    const long blocks = hooks.GetNewArrayCount();
    EXPECT_GT(blocks, 1);
    EXPECT_LT(blocks, 100) << "names share blocks";
  }
  for (int i = 0; i < 20000; ++i) {
    const std::string expected = "name_" + std::to_string(i) + std::string(1, '\0');
    ASSERT_EQ(made[i].GetView(), expected);
    ASSERT_EQ(made[i].GetChars()[expected.size()], '\0');
    ASSERT_NE(made[i].GetEntry()->inPack, 0u);
  }
  EXPECT_EQ(made.back().GetView(), std::string(4096, 'x'));
  // Copies share the packed entry; the pack stays while any string of it does.
  kvx_CUtilStr kept = made[12345];
  made.clear();
  EXPECT_GT(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(kept.GetView(), std::string("name_12345") + '\0');
  kept = kvx_CUtilStr();
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(StrPack, EmptyAndLongTextsAreOrdinaryStrings) {
  kvx_CUtilPtr<kvx_CUtilStrPack> pack;
  EXPECT_TRUE(kvx_CUtilStrPack::Make(pack, "").IsEmpty());
  EXPECT_FALSE(pack) << "an empty string needs no pack";
  const kvx_CUtilStr longText = kvx_CUtilStrPack::Make(pack, std::string(70000, 'y'));
  EXPECT_EQ(longText.GetLen(), 70000u);
  EXPECT_EQ(longText.GetEntry()->inPack, 0u);
  EXPECT_EQ(kvx_CUtilStr(std::string_view("plain")).GetEntry()->inPack, 0u);
}

TEST(StrPack, AFailedAllocationLeavesThePackAsItWas) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilPtr<kvx_CUtilStrPack> pack;
    const kvx_CUtilStr first = kvx_CUtilStrPack::Make(pack, "first");
    const kvx_CUtilStrPack* const held = pack.Get();
    // A new pack takes two allocations (the pack and its block): each may fail.
    for (const long n : {1L, 2L}) {
      kvx_CUtilPtr<kvx_CUtilStrPack> other;
      hooks.FailAt(n);
      EXPECT_THROW(kvx_CUtilStrPack::Make(other, "next"), std::bad_alloc);
      EXPECT_TRUE(hooks.HasFailed());
      EXPECT_FALSE(other);
    }
    EXPECT_EQ(pack.Get(), held);
    EXPECT_EQ(first.GetView(), "first");
  }
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
}
}  // namespace
