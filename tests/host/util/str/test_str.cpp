// Engine strings (shared, counted, null for empty, any bytes) and the string buffer's Replace.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/str/util_str.h"
#include "util/str/util_strbuf.h"

namespace {
// Each of these five holds no bytes, so none has an entry to count or free. The given length
// decides, not the pointer: "abc" with length 0 is as empty as a null pointer. GetChars still has
// to give a readable "", so a caller may pass its result on without asking for an entry first.
TEST(Str, EmptyIsNull) {
  const kvx_CUtilStr empties[] = {kvx_CUtilStr(), kvx_CUtilStr(""), kvx_CUtilStr(nullptr),
                                  kvx_CUtilStr("abc", 0), kvx_CUtilStr(std::string_view())};
  for (const kvx_CUtilStr& empty : empties) {
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetEntry(), nullptr);
    EXPECT_EQ(empty.GetLen(), 0u);
    EXPECT_STREQ(empty.GetChars(), "");
  }
}

TEST(Str, HoldsAnyBytesWithATerminatingNul) {
  // The length 4 has to be given: made from the pointer alone, the std::string would end at the
  // NUL after 'a'.
  const std::string bytes("a\0b\xFF", 4);
  const kvx_CUtilStr str(bytes.data(), bytes.size());
  EXPECT_EQ(str.GetView(), bytes);
  // Index 4 lies just behind the four counted bytes; the terminator is not part of the length.
  EXPECT_EQ(str.GetChars()[4], '\0');
  EXPECT_NE(str, kvx_CUtilStr("a")) << "the bytes behind a NUL count";
}

TEST(Str, CopiesShareOneEntry) {
  kvx_CTestAllocHooks hooks;
  kvx_CUtilStr first("shared");
  // The text costs one hooked allocation, and this count must still be 1 when the test ends.
  EXPECT_EQ(hooks.GetNewCount(), 1);
  {
    const kvx_CUtilStr copy(first);
    kvx_CUtilStr assigned;
    assigned = first;
    EXPECT_EQ(copy.GetEntry(), first.GetEntry());
    EXPECT_EQ(assigned.GetEntry(), first.GetEntry());
    // One reference each for first, copy and assigned. The end of the block takes two of them away
    // again.
    EXPECT_EQ(first.GetEntry()->refCount, 3);
  }
  EXPECT_EQ(first.GetEntry()->refCount, 1);
  // Assigning a string to itself is the risky case at count 1: giving up the old reference before
  // taking the new one would free the text that is about to be kept.
  const kvx_CUtilStr& same = first;
  first = same;
  EXPECT_EQ(first.GetView(), "shared");
  EXPECT_EQ(hooks.GetNewCount(), 1) << "no copy of the text was made";
}

TEST(Str, LastReleaseFreesThroughTheHooks) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilStr a("one");
    kvx_CUtilStr b(a);
    // The move hands a's reference over instead of adding one, so "one" now has two holders, b and
    // moved, and a is empty.
    kvx_CUtilStr moved(std::move(a));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(moved.GetEntry(), b.GetEntry());
    b = kvx_CUtilStr("two");  // the first entry is still held by moved
    EXPECT_EQ(hooks.GetDeleteCount(), 0);
    moved = std::move(b);  // the first entry's last reference goes
    EXPECT_EQ(hooks.GetDeleteCount(), 1);
    EXPECT_EQ(moved.GetView(), "two");
  }
  EXPECT_EQ(hooks.GetNewCount(), 2);
  EXPECT_EQ(hooks.GetDeleteCount(), 2);
  // Both entries went back once: "one" at the move assignment, "two" with moved at the end of the
  // block.
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(Str, Concatenation) {
  const kvx_CUtilStr abc("abc");
  const kvx_CUtilStr empty;
  EXPECT_EQ((abc + kvx_CUtilStr("def")).GetView(), "abcdef");
  EXPECT_EQ((abc + "!").GetView(), "abc!");
  EXPECT_EQ(("<" + abc).GetView(), "<abc");
  // Both lengths are explicit because the NULs meet at the join: 2 bytes and 2 bytes must give 4,
  // where a join by C strings would stop after 'a'.
  EXPECT_EQ(kvx_CUtilStr(std::string_view("a\0", 2)) + kvx_CUtilStr(std::string_view("\0b", 2)),
            kvx_CUtilStr(std::string_view("a\0\0b", 4)));
  // With an empty side the other side's entry is shared, not copied.
  EXPECT_EQ((abc + empty).GetEntry(), abc.GetEntry());
  EXPECT_EQ((empty + abc).GetEntry(), abc.GetEntry());
  EXPECT_TRUE((empty + empty).IsEmpty());
}

TEST(Str, FailedAllocationThrowsAndLeavesNothing) {
  kvx_CTestAllocHooks hooks;
  const kvx_CUtilStr a("left");
  kvx_CUtilStr joined("old");
  // The assignment is reached only when the sum was made, so after a failed run joined still holds
  // "old". The last run has no failure and leaves the joined text.
  const long allocations = kvx_TestEachAllocFailure(
      hooks, [&] { joined = a + "right"; }, [&] { EXPECT_EQ(joined.GetView(), "old"); });
  EXPECT_GE(allocations, 1);
  EXPECT_EQ(joined.GetView(), "leftright");
}

// Replace: text, placeholder, replacement, expected text, expected count.
TEST(StrBuf, ReplaceInOnePass) {
  // An empty placeholder matches nowhere and counts 0. For "aaa" the match at 0 gives "b" and the
  // search goes on behind it, where the single 'a' left is too short: "ba", count 1.
  const struct {
    const char* text;
    const char* placeholder;
    const char* replacement;
    const char* expected;
    int count;
  } cases[] = {
      {"Error: [errortext]!", "[errortext]", "bad token", "Error: bad token!", 1},
      // Inserted text holds the placeholder: it is never searched again.
      {"<[x]>", "[x]", "[x][x]", "<[x][x]>", 1},
      {"[x]", "[x]", "a[x]b", "a[x]b", 1},
      {"[x][x] and [x]", "[x]", "y", "yy and y", 3},
      {"[x][x]", "[x]", "[", "[[", 2},
      // Left to right, occurrences do not overlap.
      {"aaa", "aa", "b", "ba", 1},
      {"aaaa", "aa", "a", "aa", 2},
      {"none here", "[x]", "y", "none here", 0},
      {"text", "", "y", "text", 0},
      {"", "[x]", "y", "", 0},
      {"cut [x] out", "[x]", "", "cut  out", 1},
      {"[x]", "[x]", "", "", 1},
  };
  for (const auto& c : cases) {
    kvx_CUtilStrBuf buf(c.text);
    EXPECT_EQ(buf.Replace(c.placeholder, c.replacement), c.count) << c.text;
    EXPECT_EQ(buf.GetView(), c.expected) << c.text;
  }
}

TEST(StrBuf, ReplaceTakesBytesWithNul) {
  kvx_CUtilStrBuf buf;
  // Four bytes with a NUL at 1 and at 3. Both grow to two bytes, and the second Replace shrinks
  // them to one, so the text is moved in both directions.
  buf.Set(std::string_view("a\0b\0", 4));
  EXPECT_EQ(buf.Replace(std::string_view("\0", 1), std::string_view("--")), 2);
  EXPECT_EQ(buf.GetView(), "a--b--");
  EXPECT_EQ(buf.Replace(kvx_CUtilStr("--"), kvx_CUtilStr("+")), 2);
  EXPECT_EQ(buf.GetStr().GetView(), "a+b+");
}

TEST(StrBuf, ReplaceTakesEveryKindOfString) {
  // Each placeholder occurs once, so a count of 1 shows that this pairing of argument types
  // reached the search with its full text.
  kvx_CUtilStrBuf buf(kvx_CUtilStr("[a] [b] [c] [d]"));
  EXPECT_EQ(buf.Replace("[a]", "1"), 1);
  EXPECT_EQ(buf.Replace("[b]", kvx_CUtilStr("2")), 1);
  EXPECT_EQ(buf.Replace(kvx_CUtilStr("[c]"), "3"), 1);
  EXPECT_EQ(buf.Replace(std::string("[d]"), std::string_view("4")), 1);
  EXPECT_EQ(buf.GetView(), "1 2 3 4");
}

TEST(StrBuf, BuildsText) {
  kvx_CUtilStrBuf buf(kvx_CUtilStr("start"));
  buf.Append(' ');
  buf.Append("c-string");
  buf.Append(std::string_view(" view"));
  buf.Append(kvx_CUtilStr(" engine"));
  EXPECT_EQ(buf.GetView(), "start c-string view engine");
  // 5 + 1 + 8 + 5 + 7 bytes from the constructor and the four appends.
  EXPECT_EQ(buf.GetLen(), 26u);
  EXPECT_STREQ(buf.GetChars(), "start c-string view engine");
  buf.Clear();
  EXPECT_TRUE(buf.GetStr().IsEmpty());
}
}  // namespace
