// The engine's growable array: its exact growth steps through the array hooks, the bound-checked
// GetAt and its message, exception safety, and the owned block.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/alloc_arrayrecorder.h"
#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/cont/util_array.h"
#include "util/str/util_strutil.h"

namespace {
// Shaped like an accelerator entry: plain values, default 0, owning nothing.
struct Entry {
  int flags = 0;
  int key = 0;
  int cmd = 0;
  void* item = nullptr;
};
bool operator==(const Entry& a, const Entry& b) {
  return a.flags == b.flags && a.key == b.key && a.cmd == b.cmd && a.item == b.item;
}

// Each field gets a different value, so swapped fields show as well as swapped slots: number 3
// gives 3, 1003 and 2003.
Entry EntryNo(int n) {
  return Entry{n, n + 1000, n + 2000, nullptr};
}

// Checks the slots from from up to but not including to, where the first holds EntryNo(firstNo).
// With 3, 20 and 0, slot 3 must hold number 0 and slot 19 number 16.
void ExpectEntries(const kvx_CUtilArray<Entry>& array, int from, int to, int firstNo) {
  for (int i = from; i < to; ++i) {
    EXPECT_TRUE(array[i] == EntryNo(firstNo + i - from)) << "slot " << i;
  }
}

TEST(Array, GrowsFromEmptyThroughDoubling) {
  kvx_CTestArrayRecorder hooks;
  kvx_CUtilArray<Entry> array;
  EXPECT_EQ(array.GetBlock(), nullptr);
  // Starts with the null block an empty array has, so that blocks[i] is the block given up by
  // growth i. After 17 appends it has seven entries, the last being the block still in use.
  std::vector<Entry*> blocks = {nullptr};
  for (int n = 0; n < 17; ++n) {
    array.Append(EntryNo(n));
    if (array.GetBlock() != blocks.back()) blocks.push_back(array.GetBlock());
  }
  EXPECT_EQ(array.GetCount(), 17);
  // The 17th element no longer fits into 16 slots, so the last doubling goes to 32.
  EXPECT_EQ(array.GetCapacity(), 32);
  EXPECT_EQ(hooks.GetCapacities(sizeof(Entry)), (std::vector<std::size_t>{1, 2, 4, 8, 16, 32}));
  // Each growth hands the old block to the free hook, the first one the null block.
  ASSERT_EQ(hooks.GetFrees().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(hooks.GetFrees()[i], blocks[i]) << "growth " << i;
  ExpectEntries(array, 0, 17, 0);
  // The index operator reaches the whole block, past the count: unused slots are constructed
  // elements with default values, not raw memory.
  for (int i = 17; i < 32; ++i) EXPECT_TRUE(array[i] == Entry()) << "spare slot " << i;
}

TEST(Array, GrowsFromThreeThroughDoubling) {
  kvx_CUtilArray<Entry> array;
  array.SetCapacity(3);
  for (int n = 0; n < 3; ++n) array.Append(EntryNo(100 + n));
  ASSERT_EQ(array.GetCapacity(), 3);
  // Made after the first block, so only the growth from 3 is recorded: 6, 12, 24. Twenty elements
  // fit into 24.
  kvx_CTestArrayRecorder hooks;
  for (int n = 0; n < 17; ++n) array.Append(EntryNo(n));
  EXPECT_EQ(hooks.GetCapacities(sizeof(Entry)), (std::vector<std::size_t>{6, 12, 24}));
  EXPECT_EQ(array.GetCount(), 20);
  EXPECT_EQ(array.GetCapacity(), 24);
  ExpectEntries(array, 0, 3, 100);
  ExpectEntries(array, 3, 20, 0);
}

TEST(Array, NoReallocationWhileCapacitySuffices) {
  kvx_CUtilArray<Entry> array;
  array.Append(EntryNo(0));
  // Capacity set by hand is taken exactly, without rounding up to a doubling step; the seventeen
  // appends that follow then just fill it.
  array.SetCapacity(18);
  Entry* const block = array.GetBlock();
  kvx_CTestArrayRecorder hooks;
  for (int n = 1; n < 18; ++n) array.Append(EntryNo(n));
  EXPECT_TRUE(hooks.GetSizes().empty());
  EXPECT_TRUE(hooks.GetFrees().empty());
  EXPECT_EQ(array.GetBlock(), block);
  EXPECT_EQ(array.GetCapacity(), 18);
  ExpectEntries(array, 0, 18, 0);
}

TEST(Array, SetCapacityNeverDropsBelowTheCount) {
  kvx_CUtilArray<Entry> array;
  for (int n = 0; n < 5; ++n) array.Append(EntryNo(n));
  kvx_CTestArrayRecorder hooks;
  // Five appends have taken the capacity through 1, 2 and 4 to 8.
  array.SetCapacity(8);  // the current capacity: nothing happens
  EXPECT_TRUE(hooks.GetSizes().empty());
  array.SetCapacity(2);  // below the count: shrinks to the count
  EXPECT_EQ(array.GetCapacity(), 5);
  EXPECT_EQ(hooks.GetCapacities(sizeof(Entry)), (std::vector<std::size_t>{5}));
  ExpectEntries(array, 0, 5, 0);
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 5) << "clearing keeps the block";
  // Only now that the count is 0 can the capacity go down to 0 and the block be given back.
  array.SetCapacity(0);
  EXPECT_EQ(array.GetBlock(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(hooks.GetSizes().size(), 1u) << "a capacity of 0 takes no block";
  // The two frees are the block of 8 when shrinking and the block of 5 here.
  EXPECT_EQ(hooks.GetFrees().size(), 2u);
}

TEST(Array, AppendOfItsOwnElementSurvivesGrowth) {
  kvx_CUtilArray<kvx_CUtilStr> array;
  array.Append(kvx_CUtilStr("first"));
  // The argument refers to a slot of the block that growth replaces, which happens at counts 1, 2
  // and 4. The element must therefore be copied before the old block goes.
  for (int n = 0; n < 6; ++n) array.Append(array[array.GetCount() - 1]);
  ASSERT_EQ(array.GetCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(array[i].GetView(), "first") << i;
}

TEST(Array, InsertAndRemoveKeepTheOrderAroundThem) {
  const auto text = [](const kvx_CUtilArray<kvx_CUtilStr>& array) {
    std::string joined;
    for (int i = 0; i < array.GetCount(); ++i) joined += std::string(array[i].GetView()) + ",";
    return joined;
  };
  kvx_CUtilArray<kvx_CUtilStr> array;
  array.Insert(0, kvx_CUtilStr("b"));
  array.Insert(0, kvx_CUtilStr("a"));
  array.Insert(2, kvx_CUtilStr("d"));
  array.Insert(2, kvx_CUtilStr("c"));
  // The array is a,b,c,d here, so array[3] is d and the insertion also shifts the very slot it
  // reads from.
  array.Insert(1, array[3]);  // an element of its own, while the block grows
  EXPECT_EQ(text(array), "a,d,b,c,d,");
  // Every index counts in the array as the removal before left it: a,b,c,d, then a,b,c, then b,c.
  array.Remove(1);
  array.Remove(3);
  array.Remove(0);
  EXPECT_EQ(text(array), "b,c,");
  // With two elements left, slot 2 is the first behind the count. Had it kept its string, that
  // string would live until the slot was used again.
  EXPECT_TRUE(array.GetBlock()[2].IsEmpty()) << "a freed slot lets go of its string";
  // Insert accepts an index equal to the count, which appends, so 3 is the first bad one for two
  // elements. Remove needs an existing element, so there 2 is already out of range.
  EXPECT_THROW(array.Insert(3, kvx_CUtilStr("x")), kvx_CUtilArrayOutOfRange);
  EXPECT_THROW(array.Insert(-1, kvx_CUtilStr("x")), kvx_CUtilArrayOutOfRange);
  EXPECT_THROW(array.Remove(2), kvx_CUtilArrayOutOfRange);
  EXPECT_EQ(text(array), "b,c,");
  // With room for one more, an insertion allocates nothing.
  kvx_CTestAllocHooks hooks;
  array.SetCapacity(3);
  // Read after SetCapacity, since changing the block to three slots allocates too.
  const long before = hooks.GetNewArrayCount();
  array.Insert(1, array[0]);
  EXPECT_EQ(hooks.GetNewArrayCount(), before);
  EXPECT_EQ(text(array), "b,b,c,");
}

TEST(Array, FailingAllocationLeavesTheArrayAsItWas) {
  kvx_CTestAllocHooks hooks;
  kvx_CUtilArray<kvx_CUtilStr> array;
  // Four slots filled with four strings, so the append under test has to grow the block.
  array.SetCapacity(4);
  for (int n = 0; n < 4; ++n) array.Append(kvx_CUtilStrUtil::StrOfIntps(n, 0, 0));
  kvx_CUtilStr* const block = array.GetBlock();
  const long allocations = kvx_TestEachAllocFailure(
      hooks, [&] { array.Append(kvx_CUtilStr("new")); },
      [&] {
        EXPECT_EQ(array.GetBlock(), block);
        EXPECT_EQ(array.GetCapacity(), 4);
        EXPECT_EQ(array.GetCount(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(array[i], kvx_CUtilStrUtil::StrOfIntps(i, 0, 0));
      });
  EXPECT_EQ(allocations, 2) << "the new string and the grown block";
  // The failed attempts have added nothing, so the one that succeeded brings the count from 4 to
  // 5, not higher.
  EXPECT_EQ(array.GetCount(), 5);
  EXPECT_EQ(array.GetCapacity(), 8);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(Array, FailingCopyLeavesTheTargetAsItWas) {
  kvx_CTestAllocHooks hooks;
  kvx_CUtilArray<kvx_CUtilStr> source;
  for (const char* text : {"a", "b", "c"}) source.Append(text);
  kvx_CUtilArray<kvx_CUtilStr> target;
  target.Append("old");
  // The target may let go of its old elements only when nothing can fail any more, so the new
  // block has to be complete first.
  kvx_TestEachAllocFailure(
      hooks, [&] { target = source; },
      [&] {
        ASSERT_EQ(target.GetCount(), 1);
        EXPECT_EQ(target[0].GetView(), "old");
      });
  ASSERT_EQ(target.GetCount(), 3);
  // Copied strings share the entry of their source; the text itself is not duplicated.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i].GetEntry(), source[i].GetEntry()) << i;
  const kvx_CUtilArray<kvx_CUtilStr> copy(source);
  EXPECT_EQ(copy.GetCount(), 3);
  // A copy gets room for its elements only: the source grew to a capacity of 4 for its three
  // strings.
  EXPECT_EQ(copy.GetCapacity(), 3);
  EXPECT_NE(copy.GetBlock(), source.GetBlock());
}

TEST(Array, ExceptionOfTheHookPassesOnAndLeavesTheArray) {
  kvx_CUtilArray<Entry> array;
  for (int n = 0; n < 4; ++n) array.Append(EntryNo(n));
  Entry* const block = array.GetBlock();
  kvx_CTestArrayRecorder hooks;
  hooks.RefuseAt(1);
  // The hook throws a type of its own, and the array must pass it on as it is, not turn it into
  // std::bad_alloc.
  EXPECT_THROW(array.Append(EntryNo(4)), kvx_CTestArrayRefused);
  EXPECT_EQ(hooks.GetCapacities(sizeof(Entry)), (std::vector<std::size_t>{8}));
  // Nothing was freed, so the old block is kept until the new one has been obtained.
  EXPECT_TRUE(hooks.GetFrees().empty());
  EXPECT_EQ(array.GetBlock(), block);
  EXPECT_EQ(array.GetCapacity(), 4);
  EXPECT_EQ(array.GetCount(), 4);
  ExpectEntries(array, 0, 4, 0);
}

// So big that no capacity of it can be expressed in bytes.
struct Huge {
  // No object of this type is ever made; only its size matters.
  char bytes[std::size_t(1) << 40];
};

TEST(Array, UnrepresentableSizeIsRefusedBeforeAnythingChanges) {
  kvx_CTestArrayRecorder hooks;
  kvx_CUtilArray<Huge> array;
  // INT_MAX elements of 2^40 bytes are about 2^71 bytes, more than a 64-bit size can hold. Without
  // a check before the multiplication, the product would wrap and a block of the wrong size would
  // be requested.
  EXPECT_THROW(array.SetCapacity(INT_MAX), std::bad_alloc);
  EXPECT_TRUE(hooks.GetSizes().empty()) << "the hook is not even asked";
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetBlock(), nullptr);
}

TEST(Array, ElementsAreReleasedWithTheArray) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilArray<kvx_CUtilStr> array;
    for (int n = 0; n < 10; ++n) array.Append(kvx_CUtilStrUtil::StrOfIntps(n, 0, 0));
    array.Clear();
    // Reuses the first three slots of the block that Clear kept, so both cleared and overwritten
    // strings must have been released by the end.
    for (int n = 0; n < 3; ++n) array.Append(kvx_CUtilStrUtil::StrOfIntps(n, 0, 0));
  }
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

// The changed string is the caller's own, and the slot keeps its text.
TEST(Array, GetAtReturnsACopy) {
  kvx_CUtilArray<kvx_CUtilStr> array;
  array.Append("zero");
  array.Append("one");
  kvx_CUtilStr one = array.GetAt(1);
  EXPECT_EQ(one.GetView(), "one");
  one = "changed";
  EXPECT_EQ(array.GetAt(1).GetView(), "one");
}

TEST(Array, GetAtOutOfRangeThrowsTheEngineMessage) {
  const struct {
    int count;
    // Covers the first index behind the end, the last before the start, both ends of int, and an
    // empty array, for which even 0 is out of range.
    int index;
  } cases[] = {{0, 0}, {0, -1}, {3, 3}, {3, -1}, {3, 4}, {3, INT_MAX}, {3, INT_MIN}};
  for (const auto& c : cases) {
    kvx_CUtilArray<kvx_CUtilStr> array;
    for (int n = 0; n < c.count; ++n) array.Append("x");
    const std::string count = std::to_string(c.count);
    const std::string index = std::to_string(c.index);
    SCOPED_TRACE("count " + count + " index " + index);
    // The checks sit in the handler and would be skipped without a word if nothing were thrown;
    // the flag turns that into a failure.
    bool caught = false;
    try {
      array.GetAt(c.index);
    } catch (const kvx_CUtilArrayOutOfRange& thrown) {
      caught = true;
      // Also catchable as the engine message it is.
      const kvx_CUtilMsg& msg = thrown;
      EXPECT_EQ(msg.GetCode().GetView(), "util/cont/util_array.idx_out_of_range");
      EXPECT_EQ(msg.GetStdText().GetView(),
                "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. "
                "Index [4] is out of range.");
      EXPECT_EQ(msg.GetInfoCount(), 5);
      // Item 0 is empty and items 1 to 4 fill the placeholders [1] to [4], which makes five items
      // for four placeholders.
      const std::string items[] = {"", "?", "GetAt", count, index};
      for (int i = 0; i < 5; ++i) {
        kvx_CUtilStrBuf item;
        EXPECT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), i));
        EXPECT_EQ(item.GetView(), items[i]) << "item " << i;
      }
      // The same template with its items filled in: count 3 and index -1 give "Containing 3
      // elements. Index -1 is out of range."
      EXPECT_EQ(msg.CalcStdText().GetView(),
                "Array of element type \"?\". Function \"GetAt\". "
                "Containing " +
                    count + " elements. Index " + index + " is out of range.");
    }
    EXPECT_TRUE(caught);
  }
  kvx_CUtilArray<int> array;
  EXPECT_THROW(array.GetAt(0), kvx_CUtilMsg);
}

// Throws from the constructor of the n-th object made while armed.
struct Fragile {
  // 0 means disarmed. Only the default constructor counts down; copies neither count nor throw.
  static int countdown;
  static int alive;
  Fragile() {
    // With 4, three objects are made and the fourth throws, which leaves the countdown at 0 and so
    // disarmed. The throw comes before alive is raised, because no destructor runs for an object
    // whose constructor failed.
    if (countdown > 0 && --countdown == 0) throw std::runtime_error("fragile");
    ++alive;
  }
  Fragile(const Fragile&) { ++alive; }
  // Assignment makes no object, so alive stays as it is.
  Fragile& operator=(const Fragile&) = default;
  ~Fragile() { --alive; }
};
int Fragile::countdown = 0;
int Fragile::alive = 0;

TEST(OwnArray, DefaultConstructedBlockFromTheArrayHooks) {
  kvx_CTestAllocHooks hooks;
  {
    const kvx_CUtilOwnArray<Entry> block(6);
    EXPECT_EQ(block.GetCount(), 6u);
    EXPECT_EQ(hooks.GetNewArrayCount(), 1);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(block[i] == Entry()) << i;
    // The block is const but its elements can be written: const covers the ownership, not the
    // contents.
    block[2] = EntryNo(2);
    EXPECT_TRUE(block.Get()[2] == EntryNo(2));

    const kvx_CUtilOwnArray<Entry> empty(0);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(hooks.GetNewArrayCount(), 1) << "an empty block takes no memory";
  }
  // One block only, as the empty array had none to give back.
  EXPECT_EQ(hooks.GetDeleteArrayCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(OwnArray, MovesHandOverTheBlock) {
  kvx_CTestAllocHooks hooks;
  kvx_CUtilOwnArray<Entry> first(3);
  Entry* const block = first.Get();
  kvx_CUtilOwnArray<Entry> second(std::move(first));
  // A moved-from array is empty and may still be asked, so its own end frees nothing.
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(first.GetCount(), 0u);
  EXPECT_EQ(second.Get(), block);
  second = kvx_CUtilOwnArray<Entry>(2);  // the old block goes at once
  // The one free is the block of three; the temporary handed its block over and had nothing left
  // to free.
  EXPECT_EQ(hooks.GetDeleteArrayCount(), 1);
  EXPECT_EQ(second.GetCount(), 2u);
}

TEST(OwnArray, FailingElementConstructionFreesEverything) {
  kvx_CTestAllocHooks hooks;
  Fragile::countdown = 4;
  EXPECT_THROW(kvx_CUtilOwnArray<Fragile>(8), std::runtime_error);
  EXPECT_EQ(Fragile::alive, 0) << "the three made are destroyed again";
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  // The countdown is shared by all tests of the process, so it is disarmed here even if too few
  // objects were made to use it up.
  Fragile::countdown = 0;
}

TEST(Array, FailingElementConstructionLeavesTheArrayAsItWas) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilArray<Fragile> array;
    array.Append(Fragile());
    // Armed only after the first element is in place, so the count covers just the new block: its
    // first element is made, the second throws, and the first is destroyed again. That leaves
    // alive at 1, the element in the old block.
    Fragile::countdown = 2;
    EXPECT_THROW(array.SetCapacity(5), std::runtime_error);
    EXPECT_EQ(array.GetCapacity(), 1);
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(Fragile::alive, 1);
    Fragile::countdown = 0;
  }
  EXPECT_EQ(Fragile::alive, 0);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
}
}  // namespace
