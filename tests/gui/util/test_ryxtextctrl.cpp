// The chunk text control: construction, event table, notifications, styling, caret placing.
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "ryx_textctrl_fixture.h"
#include "support/alloc_hooks.h"
#include "support/test_eventtable.h"
#include "support/test_focus.h"

namespace {

// Drives real wxWidgets controls in a frame and watches them from outside: calls to the test
// environment, the count of change notifications, and text events that get through to the parent.
// A text event is caught by the control's own event table and ends in OnText, which tells the
// current notification object. ChangeValue sends no text event, so tests use it to prepare text
// without disturbing the count, and WriteText where an edit should count. Tests without the
// fixture destroy their frame and then pump pending events, since wxWidgets deletes top-level
// windows later; the environment has to live until then.
const long kStyle = wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL;

TEST_F(RyxTextCtrlTest, ConstructsEmptyRichMultilineWidgetAsAPlainTextControl) {
  // Pins the flag values themselves: 0x40000000 for wxHSCROLL, 0x8000 for wxTE_RICH2 and 0x20 for
  // wxTE_MULTILINE.
  EXPECT_EQ(kStyle, 0x40008020);
  EXPECT_EQ(ctrl->GetWindowStyleFlag(), kStyle);
  EXPECT_EQ(ctrl->GetParent(), frame);
  EXPECT_TRUE(ctrl->IsMultiLine());
  EXPECT_TRUE(ctrl->GetValue().empty());
  EXPECT_FALSE(ctrl->IsModified());
  EXPECT_EQ(ctrl->GetName(), wxString(wxTextCtrlNameStr));
  EXPECT_LT(ctrl->GetId(), 0) << "wxID_ANY makes the toolkit assign a (negative) id";
  // No run-time class information of its own: the toolkit sees a text control.
  EXPECT_EQ(ctrl->GetClassInfo(), wxCLASSINFO(wxTextCtrl));
  EXPECT_EQ(notified, 0);
}

TEST(RyxTextCtrlConstruction, AsksTheEnvironmentForTheStyleOnceAndSetsNoDefaultStyle) {
  kvx_CTestEnv env;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "construction");
  // A bare text control with the same parent and style serves as the reference for font and
  // colours, so the checks don't depend on the desktop's theme.
  const wxTextCtrl* plain =
      new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, kStyle);
  const kvx_CTestRyxTextCtrl* ctrl = new kvx_CTestRyxTextCtrl(frame, &env);
  ASSERT_EQ(env.GetCalls().size(), 1u);
  EXPECT_EQ(env.GetCalls()[0].op, "GetTextAttr");
  // The style goes onto the text only: no default style, font or colours of the window.
  EXPECT_FALSE(ctrl->GetDefaultStyle().HasTextColour());
  EXPECT_FALSE(ctrl->GetDefaultStyle().HasFont());
  EXPECT_EQ(ctrl->GetFont(), plain->GetFont());
  EXPECT_EQ(ctrl->GetForegroundColour(), plain->GetForegroundColour());
  EXPECT_EQ(ctrl->GetBackgroundColour(), plain->GetBackgroundColour());
  frame->Destroy();
  kvx_TestPumpPending();
}

TEST(RyxTextCtrlConstruction, IsAllocatedAndFreedThroughTheHooksAlsoWhenTheToolkitDeletesIt) {
  kvx_CTestEnv env;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "hooks");
  wxPanel* panel = new wxPanel(frame);
  {
    kvx_CTestAllocHooks hooks;
    // The pointer isn't kept because the panel owns its child windows and deletes them.
    new kvx_CGuiUtilRyxTextCtrl(panel, &env);
    EXPECT_EQ(hooks.GetNewCount(), 1);
    // Deleted directly, not through a deferred Destroy, so that the control is freed while the
    // hooks are still counting.
    delete panel;  // the toolkit deletes its children
    EXPECT_EQ(hooks.GetDeleteCount(), 1);
    EXPECT_EQ(hooks.GetLiveCount(), 0u);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
  }
  frame->Destroy();
  kvx_TestPumpPending();
}

TEST(RyxTextCtrlConstruction, StyleFailurePassesToTheCallerAndLeavesNoWindowBehind) {
  kvx_CTestEnv env;
  env.ThrowOn("GetTextAttr");
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "throwing style");
  // When the constructor throws, C++ destroys the base part already built, and that has to take
  // the window off the frame's child list again. An unchanged count shows it.
  const size_t childrenBefore = frame->GetChildren().size();
  EXPECT_THROW(new kvx_CGuiUtilRyxTextCtrl(frame, &env), kvx_CTestEnvError);
  EXPECT_EQ(frame->GetChildren().size(), childrenBefore);
  frame->Destroy();
  kvx_TestPumpPending();
}

TEST_F(RyxTextCtrlTest, EventTableBindsTextFromAnyIdToOnTextChainedToTheTextControl) {
  const wxEventTable* table = ctrl->GetEventTable();
  EXPECT_EQ(table, kvx_CTestRyxTextCtrl::OwnTable());
  // Through this link, events that the control doesn't handle itself, such as the cut command,
  // still reach wxTextCtrl's handlers.
  EXPECT_EQ(table->baseTable, kvx_CTestRyxTextCtrl::TextCtrlTable());
  kvx_TestExpectOneCatchAllBinding(*table, wxEVT_TEXT);
}

TEST_F(RyxTextCtrlTest, TextEventFromAnySourceIdEndsInOnText) {
  for (const int id : {static_cast<int>(ctrl->GetId()), 0, 4711, static_cast<int>(wxID_ANY)}) {
    wxCommandEvent event(wxEVT_TEXT, id);
    event.SetEventObject(ctrl);
    EXPECT_TRUE(ctrl->ProcessWindowEvent(event)) << id;
  }
  EXPECT_EQ(notified, 4);
  // Command events climb to the parent unless a handler consumes them, so zero here means that
  // OnText doesn't skip the event.
  EXPECT_EQ(parentTextEvents, 0);
}

TEST_F(RyxTextCtrlTest, OtherEventsGoOnToTheTextControlsOwnTable) {
  ctrl->ChangeValue("cut me");
  // Selects the four characters "cut ", which leaves "me" after the cut.
  ctrl->SetSelection(0, 4);
  // wxTextCtrl's own table handles the cut command; cutting is a user edit and notifies.
  wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
  cut.SetEventObject(ctrl);
  EXPECT_TRUE(ctrl->ProcessWindowEvent(cut));
  EXPECT_EQ(ctrl->GetValue(), "me");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(parentTextEvents, 0);
}

// A tool's class with a table of its own chained to the library's.
class ToolTextCtrl : public kvx_CGuiUtilRyxTextCtrl {
 public:
  using kvx_CGuiUtilRyxTextCtrl::kvx_CGuiUtilRyxTextCtrl;
  int ownEvents = 0;

 private:
  void OnToolCommand(wxCommandEvent&) { ++ownEvents; }
  wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(ToolTextCtrl, kvx_CGuiUtilRyxTextCtrl)
  EVT_MENU(wxID_HIGHEST + 1, ToolTextCtrl::OnToolCommand)
wxEND_EVENT_TABLE()

TEST(RyxTextCtrlDerived, ToolTableChainedToTheLibrarysStillReachesOnText) {
  kvx_CTestEnv env;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "derived");
  int notified = 0;
  kvx_CTestRyxNotif notif(notified);
  ToolTextCtrl* ctrl = new ToolTextCtrl(frame, &env);
  ctrl->SetNotif(&notif);
  // The tool's own table has no entry for text events, so this edit counts only if the search goes
  // on into the library's table.
  ctrl->WriteText("x");
  wxCommandEvent own(wxEVT_MENU, wxID_HIGHEST + 1);
  ctrl->ProcessWindowEvent(own);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(ctrl->ownEvents, 1);
  frame->Destroy();
  kvx_TestPumpPending();
}

TEST_F(RyxTextCtrlTest, EachEditNotifiesOnceAndNoTextEventReachesTheParent) {
  ctrl->WriteText("ab");
  EXPECT_EQ(notified, 1);
  ctrl->AppendText("\ncd");
  EXPECT_EQ(notified, 2);
  // A replacement both removes and inserts text, yet has to count as one change. The text goes
  // from "ab\ncd" to "Xb\ncd", and the removal below leaves "b\ncd".
  ctrl->Replace(0, 1, "X");
  EXPECT_EQ(notified, 3);
  ctrl->Remove(0, 1);
  EXPECT_EQ(notified, 4);
  EXPECT_EQ(ctrl->GetValue(), "b\ncd");
  EXPECT_EQ(parentTextEvents, 0);
}

TEST_F(RyxTextCtrlTest, TypedCharactersNotifyOncePerCharacter) {
  // Simulated keys go to whichever window has the focus, so the control must have it first.
  ASSERT_TRUE(kvx_TestFocus(ctrl));
  wxUIActionSimulator simulator;
  ASSERT_TRUE(simulator.Text("abc"));
  // The keystrokes arrive through the event loop, so the text has to be waited for before the
  // count is read.
  ASSERT_TRUE(kvx_TestPumpUntil([this] { return ctrl->GetValue() == "abc"; }));
  EXPECT_EQ(notified, 3);
  EXPECT_TRUE(ctrl->IsModified());
  EXPECT_EQ(parentTextEvents, 0);
}

TEST_F(RyxTextCtrlTest, LastSetNotifWinsAndNullStopsNotifying) {
  int otherCount = 0;
  kvx_CTestRyxNotif other(otherCount);
  ctrl->SetNotif(&other);
  ctrl->WriteText("a");
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(otherCount, 1);
  EXPECT_FALSE(notif.EyeHasObservers()) << "the earlier object is no longer observed";
  ctrl->SetNotif(nullptr);
  EXPECT_FALSE(other.EyeHasObservers());
  ctrl->WriteText("b");
  EXPECT_EQ(otherCount, 1);
  EXPECT_EQ(notified, 0);
}

TEST_F(RyxTextCtrlTest, NotifDestroyedFirstStopsNotifyingWithoutACall) {
  int count = 0;
  auto doomed = std::make_unique<kvx_CTestRyxNotif>(count);
  ctrl->SetNotif(doomed.get());
  ctrl->WriteText("a");
  EXPECT_EQ(count, 1);
  // Nothing tells the control about this; destroying the object has to cut the link by itself.
  doomed.reset();
  ctrl->WriteText("b");  // under ASan a call through a dangling pointer would be caught
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ctrl->GetValue(), "ab");
}

TEST_F(RyxTextCtrlTest, ANotificationMayHandTheNotificationsOnToAnotherObject) {
  int otherCount = 0;
  kvx_CTestRyxNotif other(otherCount);
  // The switch happens while the first notification is still running. That edit must not be passed
  // on to the new object as well, and the next one must go to the new object alone, hence one
  // count on each side.
  notif.onChanged = [&] { ctrl->SetNotif(&other); };
  ctrl->WriteText("a");
  ctrl->WriteText("b");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(otherCount, 1);
}

TEST_F(RyxTextCtrlTest, UpdateStyleStylesTheWholeTextAndNotifiesNobody) {
  wxTextAttr expected(wxColour(200, 10, 30), wxColour(5, 6, 7),
                      wxFont(wxFontInfo(13).Family(wxFONTFAMILY_TELETYPE)));
  env.SetTextAttr(expected);
  ctrl->ChangeValue(wxString::FromUTF8("first line\nsecond é 😀 line"));
  ctrl->UpdateStyle();
  EXPECT_EQ(env.GetCallsOf("GetTextAttr").size(), 1u);
  // Position 5 lies inside the first line. That line has 10 characters and a line end at 10, so 11
  // is the start of the second. The last position minus one is the final character, beyond the
  // emoji.
  for (const long pos : {0L, 5L, 11L, ctrl->GetLastPosition() - 1}) {
    wxTextAttr got;
    ASSERT_TRUE(ctrl->GetStyle(pos, got)) << pos;
    EXPECT_EQ(got.GetTextColour(), expected.GetTextColour()) << pos;
    EXPECT_EQ(got.GetBackgroundColour(), expected.GetBackgroundColour()) << pos;
  }
  EXPECT_FALSE(ctrl->GetDefaultStyle().HasTextColour());
  EXPECT_EQ(notified, 0);
  ctrl->WriteText("x");
  EXPECT_EQ(notified, 1) << "notifications are on again afterwards";
}

TEST_F(RyxTextCtrlTest, UpdateStyleFailurePassesOnAndLaterEditsStillNotify) {
  env.ThrowOn("GetTextAttr");
  EXPECT_THROW(ctrl->UpdateStyle(), kvx_CTestEnvError);
  // Restyling keeps notifications quiet; an exception on the way out must not leave them switched
  // off.
  ctrl->WriteText("typed after the failure");
  EXPECT_EQ(notified, 1);
}

TEST_F(RyxTextCtrlTest, EnvironmentDestroyedFirstRestylingCallsNothing) {
  auto doomedEnv = std::make_unique<kvx_CTestEnv>();
  auto* orphan = new kvx_CTestRyxTextCtrl(frame, doomedEnv.get());
  orphan->SetNotif(&notif);
  // The control outlives its environment from here on, so restyling has to notice that it is gone.
  doomedEnv.reset();
  orphan->ChangeValue("text");
  orphan->UpdateStyle();  // under ASan a call through the dead environment would be caught
  orphan->WriteText("x");
  // The one count comes from WriteText; neither ChangeValue nor the restyling adds to it.
  EXPECT_EQ(notified, 1);
  orphan->Destroy();
}

// Text with a tab, two-byte, four-byte and decomposed characters: the widget counts code points,
// as the chunk reader does, so places convert with no correction.
const char* const kGotoText =
    "ab\n"
    "\t\xc3\xa9\xf0\x9f\x98\x80x\n"  // TAB é 😀 x
    "e\xcc\x81z";                    // e + combining acute, z

struct GotoCase {
  int line;
  int col;
  long expected;  // the caret after the call; -2: where it was
};

TEST_F(RyxTextCtrlTest, GotoLineColPlacesTheCaretByLineAndCodePointColumn) {
  ctrl->ChangeValue(wxString::FromUTF8(kGotoText));
  const long last = ctrl->GetLastPosition();
  // The lines take 3, 5 and 3 code points with their line ends, so they start at 0, 3 and 8 and
  // the text ends at 11. The emoji and the combining accent count as one each.
  ASSERT_EQ(last, 11);
  // A line below 1 leaves the caret alone, and a column below 1 means the start of the line. The
  // column just past the last character is the line's end: 1:3 gives 2. Anything further goes to
  // the end of the whole text, not of the line, so 1:4 gives 11, as does a line past the last.
  // Within a line the position is its start plus the column minus one: 2:4 gives 3 + 3 = 6.
  const GotoCase cases[] = {
      {0, 5, -2},   {-1, 1, -2},       {INT_MIN, 1, -2}, {INT_MIN, INT_MIN, -2},
      {1, 0, 0},    {1, 1, 0},         {1, INT_MIN, 0},  {1, 2, 1},
      {1, 3, 2},    {2, 1, 3},         {2, 2, 4},        {2, 3, 5},
      {2, 4, 6},    {2, 5, 7},         {3, 1, 8},        {3, 3, 10},
      {3, 4, 11},   {3, 5, last},      {1, 4, last},     {1, INT_MAX, last},
      {4, 1, last}, {INT_MAX, 1, last}};
  for (const GotoCase& c : cases) {
    // Starts each case from 1, which is neither the start nor the end of the text, so an untouched
    // caret can't be mistaken for one moved to either.
    ctrl->SetInsertionPoint(1);
    ctrl->GotoLineCol(c.line, c.col);
    const long expected = c.expected == -2 ? 1 : c.expected;
    EXPECT_EQ(ctrl->GetInsertionPoint(), expected) << c.line << ":" << c.col;
  }
  // Ties the numbers in the table to real characters: 6 is the x behind the emoji and 10 the z
  // behind the combining accent.
  EXPECT_EQ(ctrl->GetRange(6, 7), "x");
  EXPECT_EQ(ctrl->GetRange(10, 11), "z");
  EXPECT_EQ(notified, 0);
}

}  // namespace
