// Reference counting: the last release deletes the object through the memory hooks, and a
// counted pointer never keeps or touches an object it has let go of.
#include <gtest/gtest.h>

#include <utility>

#include "support/alloc_hooks.h"
#include "util/base/util_ptr.h"

namespace {
// Adds one to the caller's counter when it is destroyed, so that counter must outlive the object;
// with a null pointer nothing is counted.
class Counted : public kvx_CUtilPtrBase {
 public:
  explicit Counted(int* deaths = nullptr) : deaths(deaths) {}
  ~Counted() override {
    if (deaths) ++*deaths;
  }

 private:
  int* deaths;
};

// Larger than Counted, and deleted through a pointer to Counted in the tests below.
class Derived : public Counted {
 public:
  using Counted::Counted;
  double payload[4] = {};
};

TEST(Ptr, StaticOperationsAcceptNullAndCount) {
  kvx_CUtilPtrBase::RefAddOf(nullptr);
  kvx_CUtilPtrBase::RefReleaseOf(nullptr);
  kvx_CUtilPtrBase::RefAddReleaseOf(nullptr, nullptr);

  int deaths = 0;
  // A new object starts at count 0 and belongs to nobody yet. There is no delete in this test
  // because the last release does it.
  Counted* obj = new Counted(&deaths);
  EXPECT_EQ(obj->RefGetCount(), 0);
  kvx_CUtilPtrBase::RefAddOf(obj);
  kvx_CUtilPtrBase::RefAddOf(obj);
  EXPECT_EQ(obj->RefGetCount(), 2);
  // The same object as new and old: added before released, so it survives.
  kvx_CUtilPtrBase::RefAddReleaseOf(obj, obj);
  EXPECT_EQ(obj->RefGetCount(), 2);
  kvx_CUtilPtrBase::RefReleaseOf(obj);
  EXPECT_EQ(deaths, 0);
  // With no new object this is a plain release: the count goes from 1 to 0 and the object dies.
  kvx_CUtilPtrBase::RefAddReleaseOf(nullptr, obj);
  EXPECT_EQ(deaths, 1);
}

TEST(Ptr, LastReleaseDeletesThroughTheHooks) {
  kvx_CTestAllocHooks hooks;
  int deaths = 0;
  {
    kvx_CUtilPtr<Counted> a(new Derived(&deaths));
    EXPECT_EQ(hooks.GetNewCount(), 1) << "the object takes its memory from the hook";
    kvx_CUtilPtr<Counted> b(a);
    kvx_CUtilPtr<Counted> c;
    c = b;
    EXPECT_EQ(a->RefGetCount(), 3);
    a = nullptr;
    b = kvx_CUtilPtr<Counted>();
    EXPECT_EQ(deaths, 0);
    // Three references less those of a and b leave the one in c, whose end at the brace is the
    // last release.
    EXPECT_EQ(c->RefGetCount(), 1);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(hooks.GetDeleteCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(Ptr, CopiesAndMoves) {
  int deaths = 0;
  kvx_CUtilPtr<Derived> derived(new Derived(&deaths));
  const kvx_CUtilPtr<Counted> base(derived);  // converting copy
  EXPECT_EQ(base.Get(), derived.Get());
  EXPECT_EQ(derived->RefGetCount(), 2);

  kvx_CUtilPtr<Derived> moved(std::move(derived));
  EXPECT_FALSE(derived);
  // The two references are those of base and moved; derived gave its own away.
  EXPECT_EQ(moved->RefGetCount(), 2) << "a move takes the reference over";

  kvx_CUtilPtr<Derived>& same = moved;
  moved = same;
  moved = std::move(same);
  EXPECT_TRUE(moved) << "self-assignment keeps the object";
  EXPECT_EQ(moved->RefGetCount(), 2);
  EXPECT_TRUE(moved == base);
  EXPECT_FALSE(moved != base);
  EXPECT_EQ(deaths, 0);
}

// A move that merely swapped the two pointers would leave the old object in source, alive until
// the end of the test.
TEST(Ptr, MoveAssignmentReleasesTheOldObjectAtOnce) {
  int oldDeaths = 0;
  int newDeaths = 0;
  kvx_CUtilPtr<Counted> target(new Counted(&oldDeaths));
  kvx_CUtilPtr<Counted> source(new Counted(&newDeaths));
  target = std::move(source);
  EXPECT_EQ(oldDeaths, 1) << "the moved-from pointer must not keep the old object alive";
  EXPECT_FALSE(source);
  EXPECT_EQ(target->RefGetCount(), 1);
  EXPECT_EQ(newDeaths, 0);
}

// An object whose destructor looks at the pointer that held it.
kvx_CUtilPtr<kvx_CUtilPtrBase>* g_holder = nullptr;
kvx_CUtilPtrBase* g_seenByDestructor = nullptr;

class Watcher : public kvx_CUtilPtrBase {
 public:
  // Reads g_holder without a check, so it must be set before a Watcher is destroyed.
  ~Watcher() override { g_seenByDestructor = g_holder->Get(); }
};

TEST(Ptr, ReleasedObjectSeesThePointerAlreadyMovedOn) {
  kvx_CUtilPtr<kvx_CUtilPtrBase> holder(new Watcher);
  g_holder = &holder;
  const kvx_CUtilPtr<kvx_CUtilPtrBase> next(new Counted);
  // The new pointer has to be stored before the old object is released, otherwise the destructor
  // would still find its own dying object in holder.
  holder = next;
  EXPECT_EQ(g_seenByDestructor, next.Get());
  holder = new Watcher;
  holder = nullptr;
  // Until the second Watcher died this held next's object, so null proves that its destructor ran
  // and saw the cleared pointer.
  EXPECT_EQ(g_seenByDestructor, nullptr);
  g_holder = nullptr;
}

TEST(Ptr, CopyOfACountedObjectStartsUnreferenced) {
  Counted original;
  // This reference is never given back: the object is on the stack, and a last release would
  // delete it.
  kvx_CUtilPtrBase::RefAddOf(&original);
  Counted copy(original);
  EXPECT_EQ(copy.RefGetCount(), 0);
  copy = original;
  EXPECT_EQ(copy.RefGetCount(), 0) << "assignment keeps each side's count";
  EXPECT_EQ(original.RefGetCount(), 1);
}
}  // namespace
