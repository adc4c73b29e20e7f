// Eyes: null once their target is gone, never pointing at a destroyed observable; copies and
// assignment of observables and of eyes as the engine defines them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "util/base/util_eye.h"

namespace {
// Observable through a virtual base, as the GUI environment and owners are. Counts the eyes
// that leave it and can refuse to let one go.
class Target : public virtual kvx_CUtilEyeBase {
 public:
  int disconnects = 0;
  bool throwOnDisconnect = false;

 private:
  void EyeNotifDisconnect(kvx_CUtilEyeRef&) override {
    ++disconnects;
    if (throwOnDisconnect) throw std::runtime_error("refused");
  }
};

using Eye = kvx_CUtilEye<Target>;

// Pointer and registration agree: both on target, or both nowhere.
void ExpectOn(const Eye& eye, Target* target) {
  EXPECT_EQ(eye.Get(), target);
  EXPECT_EQ(eye.EyeGetBase(), Eye::BaseOf(target));
}

TEST(Eye, BecomesNullWhenItsTargetDies) {
  Eye first;
  auto target = std::make_unique<Target>();
  first.EyeSet(target.get());
  Eye second(target.get());
  Eye third(target.get());
  ExpectOn(first, target.get());
  EXPECT_TRUE(target->EyeHasObservers());
  target.reset();
  for (const Eye* eye : {&first, &second, &third}) {
    ExpectOn(*eye, nullptr);
    EXPECT_FALSE(*eye);
  }
}

TEST(Eye, EyesThatLeaveFirstAreUnlinkedCleanly) {
  // Leaving from the front, the middle and the back of the target's list; the target's end
  // then touches only the eyes still on it (AddressSanitizer checks the rest).
  auto target = std::make_unique<Target>();
  std::array<std::optional<Eye>, 5> eyes;
  for (auto& eye : eyes) eye.emplace(target.get());
  eyes[0].reset();
  eyes[2].reset();
  eyes[4].reset();
  EXPECT_EQ(target->disconnects, 3);
  target.reset();
  ExpectOn(*eyes[1], nullptr);
  ExpectOn(*eyes[3], nullptr);
}

TEST(Eye, DisconnectIsNotifiedOnceForEachLeavingEye) {
  Target a;
  Target b;
  Eye eye(&a);
  eye.EyeSet(&a);
  EXPECT_EQ(a.disconnects, 0) << "attaching to the same target again is no leave";
  eye.EyeSet(&b);
  EXPECT_EQ(a.disconnects, 1);
  eye.EyeDetach();
  eye.EyeDetach();
  EXPECT_EQ(b.disconnects, 1) << "a second detach has nothing to leave";
  eye.EyeSet(&a);
  eye.EyeSet(nullptr);
  EXPECT_EQ(a.disconnects, 2);
  { const Eye leaving(&b); }
  EXPECT_EQ(b.disconnects, 2) << "an eye that ends leaves its target";
  EXPECT_FALSE(a.EyeHasObservers());
  EXPECT_FALSE(b.EyeHasObservers());
}

TEST(Eye, RegistrationAndPointerAreSeparate) {
  Target a;
  Eye eye;
  eye.EyeAttachTo(Eye::BaseOf(&a));
  EXPECT_EQ(eye.EyeGetBase(), Eye::BaseOf(&a));
  EXPECT_EQ(eye.Get(), nullptr);
  eye.EyeSetPtr(&a);
  ExpectOn(eye, &a);
  eye.EyeAttachTo(nullptr);
  EXPECT_EQ(a.disconnects, 1);
  EXPECT_EQ(eye.EyeGetBase(), nullptr);
}

TEST(Eye, FailedLeaveLeavesTheEyeEmpty) {
  Target a;
  Target b;
  Eye eye(&a);
  a.throwOnDisconnect = true;
  EXPECT_THROW(eye.EyeSet(&b), std::runtime_error);
  // Registered nowhere and pointing nowhere: not at a that no longer reports its end to it.
  ExpectOn(eye, nullptr);
  EXPECT_FALSE(a.EyeHasObservers());
  EXPECT_FALSE(b.EyeHasObservers());
}

TEST(Eye, CopiesObserveTheSameTarget) {
  auto target = std::make_unique<Target>();
  const Eye original(target.get());
  Eye copied(original);
  Eye assigned;
  assigned = original;
  const Eye& same = assigned;
  assigned = same;
  ExpectOn(copied, target.get());
  ExpectOn(assigned, target.get());
  EXPECT_EQ(target->disconnects, 0);

  const Eye empty;
  copied = empty;
  ExpectOn(copied, nullptr);
  EXPECT_EQ(target->disconnects, 1);
  copied = original;
  target.reset();
  ExpectOn(original, nullptr);
  ExpectOn(copied, nullptr);
  ExpectOn(assigned, nullptr);
  const Eye copyOfNull(original);
  ExpectOn(copyOfNull, nullptr);
}

TEST(Eye, CopyOfAnObservableStartsUnobserved) {
  Target source;
  const Eye onSource(&source);
  auto copy = std::make_unique<Target>(source);
  EXPECT_FALSE(copy->EyeHasObservers());
  const Eye onCopy(copy.get());
  copy.reset();  // its end must not touch the source's eyes
  ExpectOn(onSource, &source);
  ExpectOn(onCopy, nullptr);
  EXPECT_TRUE(source.EyeHasObservers());
}

TEST(Eye, AssignmentKeepsEachSidesEyes) {
  auto left = std::make_unique<Target>();
  auto right = std::make_unique<Target>();
  const Eye onLeft(left.get());
  const Eye onRight(right.get());
  *left = *right;
  ExpectOn(onLeft, left.get());
  ExpectOn(onRight, right.get());
  // Each side's end nulls only its own eyes.
  right.reset();
  ExpectOn(onRight, nullptr);
  ExpectOn(onLeft, left.get());
  left.reset();
  ExpectOn(onLeft, nullptr);
}

// Random sequences of every operation against a model of which target each eye is on; any
// list damage shows as a wrong answer or, under AddressSanitizer, as a use after free.
TEST(Eye, RandomOperationsKeepEveryEyeRight) {
  constexpr int kTargets = 6;
  constexpr int kEyes = 24;
  std::array<std::unique_ptr<Target>, kTargets> targets;
  std::array<std::unique_ptr<Eye>, kEyes> eyes;
  std::array<int, kEyes> model;  // index of the target, -1 for none
  for (auto& target : targets) target = std::make_unique<Target>();
  for (auto& eye : eyes) eye = std::make_unique<Eye>();
  model.fill(-1);

  std::mt19937 random(7);
  std::uniform_int_distribution<int> op(0, 6);
  std::uniform_int_distribution<int> anyTarget(-1, kTargets - 1);
  std::uniform_int_distribution<int> anyEye(0, kEyes - 1);
  const auto targetAt = [&](int index) { return index < 0 ? nullptr : targets[index].get(); };
  for (int step = 0; step < 20000; ++step) {
    const int e = anyEye(random);
    const int other = anyEye(random);
    const int t = anyTarget(random);
    switch (op(random)) {
      case 0:
        eyes[e]->EyeSet(targetAt(t));
        model[e] = t;
        break;
      case 1:
        *eyes[e] = *eyes[other];
        model[e] = model[other];
        break;
      case 2:
        eyes[e] = std::make_unique<Eye>(*eyes[other]);
        model[e] = model[other];
        break;
      case 3:
        eyes[e]->EyeDetach();
        eyes[e]->EyeSetPtr(nullptr);
        model[e] = -1;
        break;
      case 4:
        if (t < 0) break;
        targets[t] = std::make_unique<Target>();
        for (int& on : model) on = on == t ? -1 : on;
        break;
      case 5:
        if (t < 0 || t == other % kTargets) break;
        *targets[t] = *targets[other % kTargets];
        break;
      default:
        if (t < 0) break;
        targets[t] = std::make_unique<Target>(*targets[t]);  // the copy replaces the original
        for (int& on : model) on = on == t ? -1 : on;
        break;
    }
    for (int i = 0; i < kEyes; ++i) {
      if (eyes[i]->Get() != targetAt(model[i]) ||
          eyes[i]->EyeGetBase() != Eye::BaseOf(targetAt(model[i]))) {
        FAIL() << "eye " << i << " wrong after step " << step;
      }
    }
  }
}
}  // namespace
