// The chunk text control when things go away or run out: the environment or the notification
// object destroyed first, and an allocation failing at each allocation of a load or a store.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <gtest/gtest.h>

#include <memory>

#include "gui/interf/gui_interf_str.h"
#include "ryx_textctrl_fixture.h"
#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "support/test_focus.h"

namespace {

// Answers every message box with No and counts them.
class CountingNo : public wxExpectModalBase<wxMessageDialog, CountingNo> {
 public:
  explicit CountingNo(int& shown) : shown(&shown) {}

 protected:
  int OnInvoked(wxMessageDialog*) const override {
    ++*shown;
    return wxID_NO;
  }

 private:
  int* shown;
};

TEST_F(RyxTextCtrlTest, EnvironmentDestroyedFirstEveryOperationCallsNothingThroughIt) {
  auto doomedEnv = std::make_unique<kvx_CTestEnv>();
  auto* orphan = new kvx_CTestRyxTextCtrl(frame, doomedEnv.get());
  orphan->SetNotif(&notif);
  orphan->ChangeValue("kept = 1;\nbroken @\n");
  orphan->MarkDirty();
  orphan->SetSelection(11, 15);  // off the first line and column: LoadSoft would place again
  doomedEnv.reset();
  // Under ASan any call through the dead environment is caught.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> sample = kvx_TestRyxSample();
  orphan->UpdateStyle();
  orphan->Load(sample.Get());
  orphan->LoadSoft(nullptr);
  long from = 0;
  long to = 0;
  orphan->GetSelection(&from, &to);
  EXPECT_EQ(from, 11);
  EXPECT_EQ(to, 15);
  EXPECT_FALSE(orphan->StoreWith(nullptr));
  EXPECT_FALSE(orphan->StoreSilent());
  kvx_CUtilPtr<kvx_CUtilRyxChunk> out = sample;
  EXPECT_FALSE(orphan->StoreCheck(out));  // and no box: the safety net would fail the test
  EXPECT_EQ(out, sample);
  ASSERT_TRUE(kvx_TestFocus(ctrl));
  EXPECT_TRUE(orphan->DepJumpToInfo(sample.Get(), kvx_CUtilStr("text")));
  EXPECT_TRUE(kvx_TestPumpUntil([orphan] { return wxWindow::FindFocus() == orphan; }));
  orphan->GotoLineCol(2, 3);
  EXPECT_EQ(orphan->GetInsertionPoint(), 12);
  EXPECT_EQ(orphan->GetValue(), "kept = 1;\nbroken @\n");
  EXPECT_TRUE(orphan->IsModified());
  orphan->WriteText("x");
  EXPECT_EQ(notified, 1);
  orphan->Destroy();
}

TEST(RyxTextCtrlLifetime, DestroyedControlLeavesNoEyeOnTheEnvironmentOrTheNotification) {
  kvx_CTestEnv env;
  int notified = 0;
  kvx_CTestRyxNotif notif(notified);
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "lifetime");
  auto* ctrl = new kvx_CGuiUtilRyxTextCtrl(frame, &env);
  ctrl->SetNotif(&notif);
  EXPECT_TRUE(env.EyeHasObservers());
  EXPECT_TRUE(notif.EyeHasObservers());
  env.ClearCalls();
  ctrl->Destroy();
  EXPECT_FALSE(env.EyeHasObservers());
  EXPECT_FALSE(notif.EyeHasObservers());
  EXPECT_TRUE(env.GetCalls().empty());
  EXPECT_EQ(notified, 0);
  frame->Destroy();
  kvx_TestPumpPending();
}

// Every allocation of the operation fails in turn. The widget must stay as it was (apart from a
// caret that StoreCheck already moved onto the error), the caller's chunk too, every block must
// come back, and notifications must still work afterwards.
class RyxTextCtrlAllocTest : public RyxTextCtrlTest {
 protected:
  void SetUp() override {
    RyxTextCtrlTest::SetUp();
    sample = kvx_TestRyxSample();
    old = kvx_TestRyxRead("old = 1;\n");
  }

  void Prepare(const char* text, long caret) {
    ctrl->ChangeValue(text);
    ctrl->MarkDirty();
    ctrl->SetInsertionPoint(caret);
    before = ctrl->GetValue();
    caretBefore = caret;
  }

  // The widget as Prepare left it; caretOnError is the one other caret allowed.
  void CheckUnchanged(long caretOnError = -2) {
    EXPECT_EQ(ctrl->GetValue(), before);
    EXPECT_TRUE(ctrl->IsModified());
    const long caret = ctrl->GetInsertionPoint();
    EXPECT_TRUE(caret == caretBefore || caret == caretOnError) << caret;
    const int notifiedBefore = notified;
    wxCommandEvent edit(wxEVT_TEXT, ctrl->GetId());
    ctrl->ProcessWindowEvent(edit);
    EXPECT_EQ(notified, notifiedBefore + 1) << "notifications must still be on";
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> sample;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> old;
  wxString before;
  long caretBefore = 0;
};

TEST_F(RyxTextCtrlAllocTest, LoadFailingAtEachAllocationLeavesTheWidgetAsItWas) {
  Prepare("kept = 1;\nold = 2;\n", 12);
  kvx_CTestAllocHooks hooks;
  const long allocations = kvx_TestEachAllocFailure(
      hooks, [&] { ctrl->Load(sample.Get()); }, [&] { CheckUnchanged(); });
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(ctrl->GetValue()).GetView(),
            kvx_TestRyxTextOf(sample.Get()));
  EXPECT_FALSE(ctrl->IsModified());
}

TEST_F(RyxTextCtrlAllocTest, StoreCheckOfValidTextFailingAtEachAllocationKeepsTheCallersChunk) {
  Prepare("fresh = \"x\", 1, 2.5;\nsub {\n  y = ;\n}\n", 5);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
  bool result = false;
  kvx_CTestAllocHooks hooks;
  const long allocations = kvx_TestEachAllocFailure(
      hooks, [&] { result = ctrl->StoreCheck(out); },
      [&] {
        EXPECT_EQ(out, old);
        CheckUnchanged();
      });
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_TRUE(result);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsEqual(*kvx_TestRyxRead("fresh = \"x\", 1, 2.5;\nsub {\n  y = ;\n}\n")));
}

TEST_F(RyxTextCtrlAllocTest, StoreCheckOfBrokenTextFailingAtEachAllocationKeepsTheCallersChunk) {
  Prepare("a = 1;\nb = @;\n", 2);
  const long caretOnError = ctrl->XYToPosition(4, 1);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
  bool result = true;
  int shown = 0;
  kvx_CTestAllocHooks hooks;
  const long allocations = kvx_TestEachAllocFailure(
      hooks,
      [&] {
        ctrl->SetInsertionPoint(caretBefore);
        // The box comes up only when no allocation before it failed.
        wxTEST_DIALOG(result = ctrl->StoreCheck(out), CountingNo(shown).Optional());
      },
      [&] {
        EXPECT_EQ(out, old);
        CheckUnchanged(caretOnError);
      });
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_GE(shown, 1) << "the run without a failure asks";
  EXPECT_FALSE(result);
  EXPECT_EQ(out, old);
  EXPECT_EQ(ctrl->GetInsertionPoint(), caretOnError);
}

TEST_F(RyxTextCtrlAllocTest, DepJumpToInfoFailingAtEachAllocationMovesNothing) {
  ctrl->Load(sample.Get());
  ctrl->MarkDirty();
  before = ctrl->GetValue();
  caretBefore = 3;
  const long nameAt = ctrl->GetValue().Find("after_sub");
  ASSERT_GT(nameAt, 0);
  kvx_CTestAllocHooks hooks;
  const long allocations = kvx_TestEachAllocFailure(
      hooks,
      [&] {
        ctrl->SetInsertionPoint(caretBefore);
        ctrl->DepJumpToInfo(sample.Get(), kvx_CUtilStr("after_sub"));
      },
      [&] { CheckUnchanged(); });
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(ctrl->GetInsertionPoint(), nameAt);
}

}  // namespace
