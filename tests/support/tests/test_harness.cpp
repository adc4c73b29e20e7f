// The test harness itself: what the other GUI tests rely on must really catch what it claims.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "support/test_env.h"
#include "support/test_focus.h"
#include "support/test_popup.h"
#include "support/test_pump.h"
#include "util/stream/util_memstream.h"

// ---- toolkit assertions

TEST(HarnessAssert, ToolkitAssertionBecomesAFailureAndExecutionGoesOn) {
  // Starts at -1 so that the 0 below can only come from GetWidth returning after its assertion was
  // reported.
  int width = -1;
  EXPECT_NONFATAL_FAILURE(width = wxImage().GetWidth(), "invalid image");
  EXPECT_EQ(width, 0);
  EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("harness probe 17"), "harness probe 17");
}

// ---- pumping

TEST(HarnessPump, CallAfterIsDeferredAndRunsWithinTheBound) {
  bool ran = false;
  // The call is only queued here, which is why ran is still false on the next line. The lambda
  // refers to a local, so it must be delivered before the test returns.
  wxTheApp->CallAfter([&ran] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(kvx_TestPumpUntil([&ran] { return ran; }));
}

TEST(HarnessPump, ConditionThatNeverHoldsGivesFalseAfterTheBound) {
  // This watch starts before the pump's own, so it reads at least what the pump measured. Only the
  // lower limit is checked, since the last wait may overrun the bound.
  const wxStopWatch watch;
  EXPECT_FALSE(kvx_TestPumpUntil([] { return false; }, 200));
  EXPECT_GE(watch.Time(), 200);
}

TEST(HarnessPump, PendingDeliversDeferredDeletion) {
  bool destroyed = false;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "deferred");
  frame->Bind(wxEVT_DESTROY, [&destroyed](wxWindowDestroyEvent& event) {
    destroyed = true;
    event.Skip();
  });
  // Destroy on a frame puts it on the toolkit's list of pending deletions; wxEVT_DESTROY comes
  // when the frame is really deleted, in the pump below.
  frame->Destroy();
  EXPECT_FALSE(destroyed);
  kvx_TestPumpPending();
  EXPECT_TRUE(destroyed);
}

// ---- modal dialogs

TEST(HarnessDialog, ExpectationsAnswerMessageAndTextEntryDialogs) {
  int id = 0;
  // The expectation takes the button flag wxNO, while ShowModal gives the matching id, wxID_NO.
  wxTEST_DIALOG(id = wxMessageDialog(nullptr, "Save?", "Question", wxYES_NO).ShowModal(),
                wxExpectModal<wxMessageDialog>(wxNO));
  EXPECT_EQ(id, wxID_NO);

  wxTextEntryDialog entry(nullptr, "Name:", "Rename", "old");
  wxTEST_DIALOG(id = entry.ShowModal(), wxExpectModal<wxTextEntryDialog>("new"));
  EXPECT_EQ(id, wxID_OK);
  EXPECT_EQ(entry.GetValue(), "new");
  // The optional second argument is the id the dialog ends with: left out above, it is wxID_OK;
  // here the dialog ends as cancelled whatever the text.
  wxTEST_DIALOG(id = entry.ShowModal(), wxExpectModal<wxTextEntryDialog>("ignored", wxID_CANCEL));
  EXPECT_EQ(id, wxID_CANCEL);
}

TEST(HarnessDialog, DialogIsFoundByItsTitle) {
  wxDialog dialog(nullptr, wxID_ANY, "Pick one");
  // The last argument is the window name, by which the answer below finds the control. The dialog
  // owns the field as its child, so nothing deletes it here.
  wxTextCtrl* field = new wxTextCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "pick_field");
  int id = 0;
  wxTEST_DIALOG(id = dialog.ShowModal(), ExpectDialogTitled("Pick one", [](wxDialog* shown) {
                  wxWindow* found = shown->FindWindow("pick_field");
                  // EXPECT with a null check, not ASSERT: a fatal assertion returns without a
                  // value, which a lambda that returns an int cannot do.
                  EXPECT_NE(found, nullptr);
                  if (found) static_cast<wxTextCtrl*>(found)->ChangeValue("chosen");
                  return static_cast<int>(wxID_OK);
                }));
  EXPECT_EQ(id, wxID_OK);
  EXPECT_EQ(field->GetValue(), "chosen");
}

TEST(HarnessDialog, MissingAndWrongDialogsAreFailuresAndNothingBlocks) {
  // The statement shows nothing, so the expectation is still waiting when the macro ends, and that
  // is the failure.
  EXPECT_NONFATAL_FAILURE(wxTEST_DIALOG((void)0, wxExpectModal<wxMessageDialog>(wxYES)),
                          "was not shown");
  int id = 0;
  EXPECT_NONFATAL_FAILURE(
      wxTEST_DIALOG(id = wxMessageDialog(nullptr, "Oops", "Wrong", wxOK).ShowModal(),
                    ExpectDialogTitled("Another title", [](wxDialog*) { return wxID_OK; })),
      "was shown unexpectedly");
  // The unmatched dialog was answered with wxID_CANCEL instead of waiting for a user, so id has
  // left its starting 0.
  EXPECT_EQ(id, wxID_CANCEL);
}

TEST(HarnessDialog, StrayDialogHitsTheSafetyNet) {
  int id = 0;
  // There is no wxTEST_DIALOG around this box, so it falls to the safety net that kvx_TestMain
  // registers for the whole run.
  EXPECT_NONFATAL_FAILURE(id = wxMessageDialog(nullptr, "stray", "Stray", wxOK).ShowModal(),
                          "Unexpected modal dialog");
  EXPECT_EQ(id, wxID_CANCEL);
}

// ---- real input

TEST(HarnessInput, FocusedTextControlReceivesSimulatedKeys) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "input", wxPoint(40, 40), wxSize(300, 200));
  wxTextCtrl* text = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_RICH2);
  // Simulated keys go to whatever has the keyboard focus, so typing without it would prove nothing
  // and might reach another window.
  ASSERT_TRUE(kvx_TestFocus(text));
  wxUIActionSimulator().Text("ab");
  // The keys come back as events from the display server, so the text is not there when Text
  // returns; the pump waits for both letters.
  EXPECT_TRUE(kvx_TestPumpUntil([text] { return text->GetValue() == "ab"; }))
      << text->GetValue().utf8_str().data();
  // The deletion is delivered before the test ends, so the next test does not start with this
  // frame on screen.
  frame->Destroy();
  kvx_TestPumpPending();
}

// ---- popup menus

namespace {
// Counting from above wxID_HIGHEST keeps these ids clear of the toolkit's standard ones.
enum { kIdFirst = wxID_HIGHEST + 1, kIdDisabled, kIdSecond };

// Gives each test a frame on screen to pop a menu up from. The parameter is the way in which the
// driver chooses; only the TEST_P tests read it.
class HarnessPopup : public testing::TestWithParam<kvx_CTestPopupDriver::Way> {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "popup", wxPoint(40, 40), wxSize(300, 200));
    frame->Show();
    // Show only asks for the window; the pump waits until it is on screen, so that the popup has a
    // visible parent.
    ASSERT_TRUE(kvx_TestPumpUntil([this] { return frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
    frame->Destroy();
    kvx_TestPumpPending();
  }
  // Pops the menu up with a driver choosing id; returns the ids the menu's handler saw.
  std::vector<int> PopupChoosing(kvx_CTestPopupDriver::Way way, int id) {
    wxMenu menu;
    menu.Append(kIdFirst, "First");
    menu.AppendSeparator();
    // Stands between the two choices to test the Keyboard way, which must not count it or the
    // separator: DownsTo gives 1 for First and 2 for Second, not 4.
    menu.Append(kIdDisabled, "Disabled")->Enable(false);
    menu.Append(kIdSecond, "Second");
    std::vector<int> seen;
    menu.Bind(wxEVT_MENU, [&seen](wxCommandEvent& event) { seen.push_back(event.GetId()); });
    // Must exist before PopupMenu, which does not return until the menu closes; the driver's timer
    // acts from inside that loop. Declared after the menu, it is destroyed first, so its timer
    // stops while the menu still exists.
    kvx_CTestPopupDriver driver(&menu, way, id);
    EXPECT_TRUE(frame->PopupMenu(&menu));
    EXPECT_TRUE(driver.HasActed());
    EXPECT_FALSE(driver.WasForcedClosed());
    // Read as soon as PopupMenu has returned, so an event delivered later than that would be
    // missing from the result.
    return seen;
  }
  wxFrame* frame = nullptr;
};
}  // namespace

TEST_P(HarnessPopup, ChosenItemReachesTheMenuBeforePopupReturns) {
  // Comparing whole vectors also catches an item reported twice. The second choice runs on a new
  // menu and a new driver.
  EXPECT_EQ(PopupChoosing(GetParam(), kIdSecond), std::vector<int>{kIdSecond});
  EXPECT_EQ(PopupChoosing(GetParam(), kIdFirst), std::vector<int>{kIdFirst});
}

// A plain TEST_F on a parameterised fixture: it runs once, names its own way and must not call
// GetParam, which has no value here.
TEST_F(HarnessPopup, DismissChoosesNothing) {
  EXPECT_EQ(PopupChoosing(kvx_CTestPopupDriver::Way::Dismiss, 0), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, HarnessPopup,
                         testing::Values(kvx_CTestPopupDriver::Way::SendEvent,
                                         kvx_CTestPopupDriver::Way::GtkActivate,
                                         kvx_CTestPopupDriver::Way::Keyboard),
                         [](const testing::TestParamInfo<kvx_CTestPopupDriver::Way>& info) {
                           // These names end the test names, as in
                           // Ways/HarnessPopup.ChosenItemReachesTheMenuBeforePopupReturns/Keyboard,
                           // and GoogleTest needs them unique.
                           switch (info.param) {
                             case kvx_CTestPopupDriver::Way::SendEvent:
                               return std::string("SendEvent");
                             case kvx_CTestPopupDriver::Way::GtkActivate:
                               return std::string("GtkActivate");
                             // Covers Keyboard and lets the lambda return on every path. Another
                             // way added to the list above needs a case of its own, or two tests
                             // would share this name.
                             default:
                               return std::string("Keyboard");
                           }
                         });

// ---- allocation-failure injector

TEST(HarnessAlloc, CountsEachKindAndTellsAMismatch) {
  // The live count goes from 2 to 1 with single and to 0 with array. The wrong-kind free counts
  // under the function called, so there are 2 plain deletes, no array delete and 1 mismatch.
  kvx_CTestAllocHooks hooks;
  void* single = kvx_SysAlloc(8);
  void* array = kvx_SysAllocArray(8);
  EXPECT_EQ(hooks.GetLiveCount(), 2u);
  kvx_SysFree(single);
  kvx_SysFree(nullptr);  // accepted, not counted
  kvx_SysFree(array);    // wrong kind
  EXPECT_EQ(hooks.GetNewCount(), 1);
  EXPECT_EQ(hooks.GetNewArrayCount(), 1);
  EXPECT_EQ(hooks.GetDeleteCount(), 2);
  EXPECT_EQ(hooks.GetDeleteArrayCount(), 0);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 1);
}

TEST(HarnessAlloc, FailsExactlyTheNthRequest) {
  kvx_CTestAllocHooks hooks;
  // Requests of both kinds share one count and frees do not add to it: the single block is request
  // 1, the array request 2, and the next one throws.
  hooks.FailAt(3);
  kvx_SysFree(kvx_SysAlloc(8));
  kvx_SysFreeArray(kvx_SysAllocArray(8));
  EXPECT_FALSE(hooks.HasFailed());
  EXPECT_THROW(kvx_SysAlloc(8), std::bad_alloc);
  EXPECT_TRUE(hooks.HasFailed());
  kvx_SysFree(kvx_SysAlloc(8));  // only one request fails
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
}

TEST(HarnessAlloc, HooksBeforeAreRestored) {
  // The inner scope below installs the hooks and takes them away again, so the function pointer
  // must end as it was here.
  const kvx_SysNewFuncType before = kvx_SysNewFunc;
  { kvx_CTestAllocHooks hooks; }
  EXPECT_EQ(kvx_SysNewFunc, before);
}

namespace {
// Takes a block of each kind through RAII, so a failure leaves nothing behind.
void AllocateThree() {
  std::unique_ptr<void, void (*)(void*)> a(kvx_SysAlloc(4), kvx_SysFree);
  std::unique_ptr<void, void (*)(void*)> b(kvx_SysAllocArray(4), kvx_SysFreeArray);
  std::unique_ptr<void, void (*)(void*)> c(kvx_SysAlloc(4), kvx_SysFree);
}
}  // namespace

TEST(HarnessAlloc, EachAllocFailureRunsUntilSuccessAndChecksEveryFailure) {
  kvx_CTestAllocHooks hooks;
  int checks = 0;
  // AllocateThree makes three requests, so each of 1, 2 and 3 is made to fail once before a run
  // goes through. The result counts the failed runs, and the check runs after each.
  EXPECT_EQ(kvx_TestEachAllocFailure(hooks, AllocateThree, [&checks] { ++checks; }), 3);
  EXPECT_EQ(checks, 3);
}

TEST(HarnessAlloc, EachAllocFailureCatchesALeakAndASwallowedFailure) {
  kvx_CTestAllocHooks hooks;
  // Keeps the address of a block leaked on purpose, so that the test can still free it at the end.
  std::vector<void*> leaked;
  // Leaks its first block when the second allocation fails.
  const auto leaky = [&leaked] {
    leaked.push_back(kvx_SysAlloc(4));
    // When this request throws, the two lines below are skipped and the first block stays in
    // leaked. When the first request fails instead, nothing has been stored yet.
    kvx_SysFree(kvx_SysAlloc(4));
    kvx_SysFree(leaked.back());
    leaked.pop_back();
  };
  EXPECT_NONFATAL_FAILURE(kvx_TestEachAllocFailure(hooks, leaky), "blocks leaked");
  for (void* block : leaked) kvx_SysFree(block);

  // Returns normally although its request failed, so its caller would take the work as done.
  const auto swallowing = [] {
    try {
      kvx_SysFree(kvx_SysAlloc(4));
    } catch (const std::bad_alloc&) {
    }
  };
  EXPECT_NONFATAL_FAILURE(kvx_TestEachAllocFailure(hooks, swallowing), "did not throw");
}

// ---- recording fakes

TEST(HarnessEnv, RecordsEveryCallInOrderAndAnswersAsScripted) {
  kvx_CTestEnv env;
  // Only this key is scripted; unknown_key below has no text and comes back as the key itself.
  // Paths likewise pass unless scripted otherwise.
  env.SetText("menu_copy", "Copy it");
  env.SetCheckPathFor("/missing", false);
  EXPECT_EQ(env.GetText("", "menu_copy"), "Copy it");
  EXPECT_EQ(env.GetText("other", "unknown_key"), "unknown_key");
  EXPECT_TRUE(env.CheckPath("/any"));
  EXPECT_FALSE(env.CheckPath("/missing"));
  env.AnnounceHelp("ctx", "topic");
  env.ShowHelp("ctx", "topic2");
  wxImage image;
  env.GetHelpImage(image);
  EXPECT_TRUE(image.IsOk());
  wxTextAttr attr;
  env.GetTextAttr(attr);
  EXPECT_TRUE(attr.HasFont());
  EXPECT_TRUE(attr.HasTextColour());
  EXPECT_NE(env.GetStreamSource(), nullptr);

  const std::vector<kvx_CTestEnvCall> expected = {
      {"GetText", {"", "menu_copy"}},
      {"GetText", {"other", "unknown_key"}},
      {"CheckPath", {"/any"}},
      {"CheckPath", {"/missing"}},
      {"AnnounceHelp", {"ctx", "topic"}},
      {"ShowHelp", {"ctx", "topic2"}},
      {"GetHelpImage", {}},
      {"GetTextAttr", {}},
      {"GetStreamSource", {}},
  };
  // Nine calls are expected, so the scripting calls SetText and SetCheckPathFor must leave no
  // record. Calls that only fill an argument or return something are recorded with an empty list.
  EXPECT_EQ(env.GetCalls(), expected);
  EXPECT_EQ(env.GetCallsOf("CheckPath").size(), 2u);
}

TEST(HarnessEnv, ThrowsFromTheOperationItIsToldAfterRecordingIt) {
  kvx_CTestEnv env;
  env.ThrowOn("GetText");
  EXPECT_THROW(env.GetText("", "menu_edit"), kvx_CTestEnvError);
  EXPECT_TRUE(env.CheckPath("/any"));
  // With a second argument the operation throws what that function throws, here std::bad_alloc;
  // without one it throws kvx_CTestEnvError.
  env.ThrowOn("CheckPath", [] { throw std::bad_alloc(); });
  EXPECT_THROW(env.CheckPath("/any"), std::bad_alloc);
  // Ends the throwing for this one operation. The call that threw above was recorded too, which
  // makes two GetText calls below.
  env.ClearThrow("GetText");
  EXPECT_EQ(env.GetText("", "menu_edit"), "menu_edit");
  EXPECT_EQ(env.GetCallsOf("GetText").size(), 2u);
}

TEST(HarnessEnv, StreamSourceRecordsAndMakesUsableStreams) {
  kvx_CTestEnv env;
  kvx_CTestStreamSource& source = env.GetTestStreamSource();
  kvx_CUtilPtr<kvx_CUtilStream> stream = env.GetStreamSource()->CreateStream(nullptr, "", "");
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->Write("abc", 3));
  // Writing left the position behind the three bytes, so reading needs it back at the start. The
  // fourth byte of back stays zero and ends the string for the comparison.
  stream->SetPos(0, 0);
  char back[4] = {};
  EXPECT_EQ(stream->Read(back, 3), 3u);
  EXPECT_STREQ(back, "abc");

  kvx_CUtilPtr<kvx_CUtilStream> made;
  // Captures made by reference and returns the same pointer, so the test holds the very stream
  // that the caller gets, as the equality below shows.
  source.SetFactory([&made](kvx_CUtilMsgHandler*, const kvx_CUtilStr&, const kvx_CUtilStr&) {
    made = kvx_CUtilPtr<kvx_CUtilStream>(new kvx_CUtilMemStream("seed"));
    return made;
  });
  EXPECT_EQ(source.CreateStream(nullptr, "name", "mode"), made);
  source.SetThrow([] { throw kvx_CTestEnvError("CreateStream"); });
  EXPECT_THROW(source.CreateStream(nullptr, "", ""), kvx_CTestEnvError);

  // Call 0 used the default factory, call 1 the one set here, and call 2 threw but was recorded
  // first.
  ASSERT_EQ(source.GetCalls().size(), 3u);
  EXPECT_EQ(source.GetCalls()[1].name, "name");
  EXPECT_EQ(source.GetCalls()[1].mode, "mode");
  EXPECT_EQ(source.GetCalls()[2].handler, nullptr);
}
