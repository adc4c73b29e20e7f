// The owner suspension guard: the eye is empty while a guard lives and points back to the
// suspended owner, if it still exists, when the last guard ends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "gui/util/gui_util_suspendown.h"
#include "support/alloc_hooks.h"

namespace {
using OwnEye = kvx_CUtilEye<kvx_CGuiInterfOwn>;

// Counts the eyes that leave it, and can refuse to let one go once.
class TestOwner : public kvx_CGuiInterfOwn {
 public:
  int disconnects = 0;
  bool throwOnNextDisconnect = false;

 private:
  void EyeNotifDisconnect(kvx_CUtilEyeRef&) override {
    ++disconnects;
    if (throwOnNextDisconnect) {
      throwOnNextDisconnect = false;
      throw std::runtime_error("owner refuses");
    }
  }
};

kvx_CUtilEyeBase* BaseOf(kvx_CGuiInterfOwn* owner) {
  return OwnEye::BaseOf(owner);
}

// The eye points to owner (or nothing) and is registered with it (or nowhere): never a
// pointer without its registration.
void ExpectEyeOn(const OwnEye& eye, kvx_CGuiInterfOwn* owner) {
  EXPECT_EQ(eye.Get(), owner);
  EXPECT_EQ(eye.EyeGetBase(), BaseOf(owner));
}

// Nothing but `eye` observes owner: once it leaves, no eye is left on owner.
void ExpectOnlyObserver(OwnEye& eye, TestOwner& owner) {
  ASSERT_EQ(eye.Get(), &owner);
  eye.EyeDetach();
  EXPECT_FALSE(owner.EyeHasObservers());
}

TEST(SuspendOwn, SuspendsForItsLifetimeAndRestores) {
  TestOwner owner;
  OwnEye eye(&owner);
  {
    const kvx_CGuiUtilSuspendOwn guard(eye);
    ExpectEyeOn(eye, nullptr);
    EXPECT_EQ(owner.disconnects, 1);
    EXPECT_TRUE(owner.EyeHasObservers()) << "the guard keeps the owner under observation";
  }
  ExpectEyeOn(eye, &owner);
  EXPECT_EQ(owner.disconnects, 2) << "the guard's saved eye leaves the owner";
  ExpectOnlyObserver(eye, owner);
}

TEST(SuspendOwn, NullEyeStaysNullAndUnregistered) {
  OwnEye eye;
  { const kvx_CGuiUtilSuspendOwn guard(eye); }
  ExpectEyeOn(eye, nullptr);
}

TEST(SuspendOwn, OwnerDestroyedDuringGuardLeavesEyeNull) {
  auto owner = std::make_unique<TestOwner>();
  OwnEye eye(owner.get());
  {
    const kvx_CGuiUtilSuspendOwn guard(eye);
    owner.reset();
  }
  ExpectEyeOn(eye, nullptr);
}

// The caller points the eye elsewhere while the guard lives, in each of the ways an eye can be
// set; the guard's end replaces registration and pointer alike.
TEST(SuspendOwn, RetargetingDuringGuardIsUndone) {
  enum class Set { Both, RegistrationOnly, PointerOnly };
  for (const Set how : {Set::Both, Set::RegistrationOnly, Set::PointerOnly}) {
    for (const bool ownerDies : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "way " << static_cast<int>(how) << ", owner dies " << ownerDies);
      auto owner = std::make_unique<TestOwner>();
      TestOwner other;
      OwnEye eye(owner.get());
      {
        const kvx_CGuiUtilSuspendOwn guard(eye);
        if (how != Set::PointerOnly) eye.EyeAttachTo(BaseOf(&other));
        if (how != Set::RegistrationOnly) eye.EyeSetPtr(&other);
        if (ownerDies) owner.reset();
      }
      ExpectEyeOn(eye, owner.get());
      EXPECT_FALSE(other.EyeHasObservers());
      if (owner) ExpectOnlyObserver(eye, *owner);
    }
  }
}

TEST(SuspendOwn, NestedGuardsEndingInReverseOrderRestoreTheOwner) {
  TestOwner owner;
  OwnEye eye(&owner);
  {
    const kvx_CGuiUtilSuspendOwn outer(eye);
    {
      const kvx_CGuiUtilSuspendOwn inner(eye);
      ExpectEyeOn(eye, nullptr);
    }
    ExpectEyeOn(eye, nullptr);  // the inner guard saved the empty eye
  }
  ExpectEyeOn(eye, &owner);
  ExpectOnlyObserver(eye, owner);
}

TEST(SuspendOwn, NestedGuardsEndingOutOfOrderLeaveTheLastOnesState) {
  TestOwner owner;
  OwnEye eye(&owner);
  std::optional<kvx_CGuiUtilSuspendOwn> outer(std::in_place, eye);
  std::optional<kvx_CGuiUtilSuspendOwn> inner(std::in_place, eye);
  outer.reset();
  ExpectEyeOn(eye, &owner);
  inner.reset();
  ExpectEyeOn(eye, nullptr);
  EXPECT_FALSE(owner.EyeHasObservers());
}

// A copy saves the same owner and leaves the eye alone; each restores the owner, in either
// order of ending, and follows the owner's end like the original.
TEST(SuspendOwn, GuardAndCopyEachRestoreTheOwner) {
  for (const bool copyEndsFirst : {false, true}) {
    SCOPED_TRACE(testing::Message() << "copy ends first " << copyEndsFirst);
    TestOwner owner;
    OwnEye eye(&owner);
    std::optional<kvx_CGuiUtilSuspendOwn> guard(std::in_place, eye);
    const int disconnectsBeforeCopy = owner.disconnects;
    std::optional<kvx_CGuiUtilSuspendOwn> copy(std::in_place, *guard);
    ExpectEyeOn(eye, nullptr);
    EXPECT_EQ(owner.disconnects, disconnectsBeforeCopy) << "copying touches no eye on the owner";
    (copyEndsFirst ? copy : guard).reset();
    ExpectEyeOn(eye, &owner);
    (copyEndsFirst ? guard : copy).reset();
    ExpectEyeOn(eye, &owner);
    ExpectOnlyObserver(eye, owner);
  }
}

TEST(SuspendOwn, CopiesFollowTheOwnersEnd) {
  auto owner = std::make_unique<TestOwner>();
  OwnEye eye(owner.get());
  std::optional<kvx_CGuiUtilSuspendOwn> guard(std::in_place, eye);
  std::optional<kvx_CGuiUtilSuspendOwn> copy(std::in_place, *guard);
  owner.reset();
  copy.reset();
  ExpectEyeOn(eye, nullptr);
  guard.reset();
  ExpectEyeOn(eye, nullptr);
}

TEST(SuspendOwn, ThrowWhileSuspendingLeavesNoEyeOnTheOwner) {
  TestOwner owner;
  OwnEye eye(&owner);
  owner.throwOnNextDisconnect = true;
  EXPECT_THROW(kvx_CGuiUtilSuspendOwn guard(eye), std::runtime_error);
  ExpectEyeOn(eye, nullptr);
  EXPECT_FALSE(owner.EyeHasObservers()) << "the saved eye was ended on the way out";
}

TEST(SuspendOwn, HeapGuardsTakeMemoryFromTheHooks) {
  TestOwner owner;
  OwnEye eye(&owner);
  kvx_CTestAllocHooks hooks;
  auto* guard = new kvx_CGuiUtilSuspendOwn(eye);
  EXPECT_EQ(hooks.GetNewCount(), 1);
  delete guard;
  EXPECT_EQ(hooks.GetDeleteCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  ExpectEyeOn(eye, &owner);
}
}  // namespace
