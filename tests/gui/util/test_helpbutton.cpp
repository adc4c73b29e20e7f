// The help button: face and visibility from construction, ShowHelp on a click with the
// strings of construction, the click ending at the button, and a button that outlives its
// environment.
#include "support/test_dialog.h"  // before any toolkit header that includes <wx/testing.h>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/util/gui_util_helpbutton.h"
#include "support/alloc_hooks.h"
#include "support/test_env.h"
#include "support/test_eventtable.h"
#include "support/test_focus.h"
#include "support/test_pump.h"

namespace {
using Calls = std::vector<kvx_CTestEnvCall>;

// Builds the record a test expects in the environment's call list. Without args the list stays
// empty, so Call("GetHelpImage") equals {"GetHelpImage", {}}.
kvx_CTestEnvCall Call(const std::string& op, std::vector<std::string> args = {}) {
  return {op, std::move(args)};
}

// A tool's button with a table of its own, chained to the library's.
class ToolHelpButton : public kvx_CGuiUtilHelpButton {
 public:
  using kvx_CGuiUtilHelpButton::kvx_CGuiUtilHelpButton;
  int menuEvents = 0;

  // The event tables are protected statics of their classes, so only a derived class can hand them
  // out to a test.
  static const wxEventTable* LibraryTable() { return &kvx_CGuiUtilHelpButton::sm_eventTable; }
  static const wxEventTable* ToolkitBaseTable() { return &wxBitmapButton::sm_eventTable; }

 private:
  // Does not skip the event, so the search for a handler ends here and ProcessWindowEvent returns
  // true.
  void OnMenu(wxCommandEvent&) { ++menuEvents; }
  wxDECLARE_EVENT_TABLE();
};

// Counts ShowHelp calls where the test can still read them after the environment is gone.
class CountingEnv : public kvx_CTestEnv {
 public:
  explicit CountingEnv(int& showHelpCount) : showHelpCount(showHelpCount) {}
  // Counts first, then forwards to the base, so the call is still recorded as with the plain
  // environment.
  void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override {
    ++showHelpCount;
    kvx_CTestEnv::ShowHelp(helpContext, helpTopic);
  }

 private:
  // Refers to a counter of the test, which must outlive this environment.
  int& showHelpCount;
};

class HelpButtonTest : public testing::Test {
 protected:
  HelpButtonTest() : frame(new wxFrame(nullptr, wxID_ANY, "help button")) {
    panel = new wxPanel(frame);
    // Neither handler skips, so a click that escapes the button is counted once, at the panel, and
    // does not go on to the frame's handler.
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++parentButtonEvents; });
    frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++parentButtonEvents; });
  }
  ~HelpButtonTest() override {
    // Destroy only schedules the deletion of a frame, so the pump runs until the toolkit has
    // really deleted it. That must happen in this body: the members, env among them, die after it,
    // and the buttons on the panel were built with the address of env.
    frame->Destroy();
    kvx_TestPumpUntil([] { return wxTopLevelWindows.IsEmpty(); });
  }

  // Counts the clicks that reach the button, before its table handles them.
  void CountClicks(wxWindow* button) {
    // Handlers added with Bind run before those of the static event table. Without Skip the event
    // would end here and the button's own handler would never run.
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      ++buttonClicks;
      event.Skip();
    });
  }

  // A real left click in the middle of the button, through the window system; waits (bounded)
  // until the click has reached the button.
  void Click(wxWindow* button) {
    ASSERT_TRUE(kvx_TestFocus(button)) << "the button did not come on screen";
    // The simulator works in screen coordinates. A button at x 100 that is 24 wide is clicked at x
    // 112.
    const wxRect rect = button->GetScreenRect();
    const wxPoint middle(rect.x + rect.width / 2, rect.y + rect.height / 2);
    // Read before the click, so clicks counted earlier in the same test cannot satisfy the wait
    // below.
    const int clicksBefore = buttonClicks;
    wxUIActionSimulator sim;
    ASSERT_TRUE(sim.MouseMove(middle));
    // Simulated input arrives asynchronously; pressing before the pointer is there could hit
    // another place.
    ASSERT_TRUE(kvx_TestPumpUntil([&] { return wxGetMousePosition() == middle; }));
    ASSERT_TRUE(sim.MouseClick());
    ASSERT_TRUE(kvx_TestPumpUntil([&] { return buttonClicks > clicksBefore; }))
        << "the click did not reach the button";
    kvx_TestPumpPending();  // a second delivery would show now
  }

  // Delivers a click synchronously, without the window system, and so with an identifier of the
  // test's choice. The result is true only if a handler took the event without skipping it. A
  // command event that nobody takes travels up to the panel, where parentButtonEvents counts it.
  bool SendButtonEvent(wxWindow* button, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    return button->ProcessWindowEvent(event);
  }

  // The toolkit owns both windows: the panel is a child of the frame and goes with it.
  wxFrame* frame;
  wxPanel* panel;
  kvx_CTestEnv env;
  int parentButtonEvents = 0;
  // Moves only for buttons that were passed to CountClicks, and Click waits on it. A test that
  // calls Click without CountClicks would run into the time limit.
  int buttonClicks = 0;
};

TEST_F(HelpButtonTest, VisibilityAndAnnouncementFollowTheTopic) {
  struct Case {
    const char* context;
    const char* topic;
    bool shown;
  };
  // The four cases cross an empty and a filled context with an empty and a filled topic; the topic
  // alone decides, and an empty context is still announced.
  for (const Case& c : {Case{"editor", "material", true}, Case{"", "material", true},
                        Case{"editor", "", false}, Case{"", "", false}}) {
    SCOPED_TRACE(testing::Message()
                 << "context \"" << c.context << "\", topic \"" << c.topic << '"');
    env.ClearCalls();
    auto* button = new kvx_CGuiUtilHelpButton(panel, &env, c.context, c.topic);
    EXPECT_EQ(button->IsShown(), c.shown);
    EXPECT_EQ(button->GetParent(), panel);
    // The image is asked for even when the button stays hidden, and before the announcement. An
    // empty topic is not announced at all.
    Calls expected{Call("GetHelpImage")};
    if (c.shown) expected.push_back(Call("AnnounceHelp", {c.context, c.topic}));
    EXPECT_EQ(env.GetCalls(), expected);
    delete button;
  }
}

TEST_F(HelpButtonTest, IsTheToolkitsDefaultBitmapButton) {
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  // The class adds no run-time type information of its own, so the toolkit's class information is
  // that of its base.
  EXPECT_EQ(button->GetClassInfo(), wxCLASSINFO(wxBitmapButton));
  EXPECT_TRUE(button->HasFlag(wxBU_AUTODRAW));
  // The toolkit replaces wxID_ANY with a generated identifier when it creates the window.
  EXPECT_NE(button->GetId(), wxID_ANY);
  EXPECT_EQ(button->GetName(), wxButtonNameStr);
  EXPECT_EQ(button->GetLabel(), "") << "the button has no text of its own";
}

TEST_F(HelpButtonTest, FaceIsTheEnvironmentsHelpImage) {
  wxImage image(20, 12);
  // Three different channel values make swapped channels visible, and the single colour lets one
  // inner pixel stand for the face.
  image.SetRGB(wxRect(0, 0, 20, 12), 200, 10, 30);
  env.SetHelpImage(image);
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  const wxBitmap face = button->GetBitmapLabel();
  ASSERT_TRUE(face.IsOk());
  EXPECT_EQ(face.GetSize(), wxSize(20, 12));
  const wxImage faceImage = face.ConvertToImage();
  EXPECT_EQ(faceImage.GetRed(7, 5), 200);
  EXPECT_EQ(faceImage.GetGreen(7, 5), 10);
  EXPECT_EQ(faceImage.GetBlue(7, 5), 30);
}

// The test main turns any toolkit assertion into a failure of this test.
TEST_F(HelpButtonTest, InvalidImageGivesAButtonWithoutFace) {
  env.SetHelpImage(wxImage());
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  // The native window must exist even though there is no bitmap to put on it.
  EXPECT_NE(button->GetHandle(), nullptr);
  EXPECT_FALSE(button->GetBitmapLabel().IsOk());
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ(env.GetCalls(),
            (Calls{Call("GetHelpImage"), Call("AnnounceHelp", {"editor", "material"})}));
}

TEST_F(HelpButtonTest, ClickShowsTheHelpOfConstructionAndEndsThere) {
  kvx_CUtilStr context("editor");
  kvx_CUtilStr topic("material");
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, context, topic);
  CountClicks(button);
  // The caller's strings change after construction. The button must hold values of its own, or the
  // click would show the new ones.
  context = "other editor";
  topic = "another topic";
  env.ClearCalls();
  Click(button);
  EXPECT_EQ(env.GetCalls(), (Calls{Call("ShowHelp", {"editor", "material"})}));
  EXPECT_EQ(parentButtonEvents, 0);
}

TEST_F(HelpButtonTest, HiddenButtonShownAgainShowsTheEmptyTopic) {
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "");
  CountClicks(button);
  // An empty topic only hides the button; once shown, a click passes the empty topic on rather
  // than being dropped.
  button->Show();
  env.ClearCalls();
  Click(button);
  EXPECT_EQ(env.GetCalls(), (Calls{Call("ShowHelp", {"editor", ""})}));
}

TEST_F(HelpButtonTest, EveryClickReachesOnButtonWhateverItsIdentifier) {
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  env.ClearCalls();
  // The conversions give the list one element type, which a braced list in a range-for needs.
  for (const int id : {button->GetId(), 4711, int(wxID_ANY), int(wxID_OK)}) {
    SCOPED_TRACE(testing::Message() << "identifier " << id);
    EXPECT_TRUE(SendButtonEvent(button, id)) << "the click was skipped";
  }
  // The size is checked separately because Each also holds for an empty list.
  EXPECT_EQ(env.GetCalls().size(), 4u);
  EXPECT_THAT(env.GetCalls(), testing::Each(Call("ShowHelp", {"editor", "material"})));
  EXPECT_EQ(parentButtonEvents, 0);
}

TEST(HelpButtonTable, OneCatchAllButtonBindingChainedToTheBitmapButton) {
  EXPECT_EQ(ToolHelpButton::LibraryTable()->baseTable, ToolHelpButton::ToolkitBaseTable());
  kvx_TestExpectOneCatchAllBinding(*ToolHelpButton::LibraryTable(), wxEVT_BUTTON);
}

TEST_F(HelpButtonTest, DerivedToolTableStillReachesOnButton) {
  auto* button = new ToolHelpButton(panel, &env, "editor", "material");
  env.ClearCalls();
  // The derived table has no entry for button events, so the search must follow the chain to the
  // library's table.
  EXPECT_TRUE(SendButtonEvent(button, button->GetId()));
  EXPECT_EQ(env.GetCalls(), (Calls{Call("ShowHelp", {"editor", "material"})}));
  wxCommandEvent menuEvent(wxEVT_MENU, 12);
  EXPECT_TRUE(button->ProcessWindowEvent(menuEvent));
  EXPECT_EQ(button->menuEvents, 1);
  EXPECT_EQ(env.GetCalls().size(), 1u) << "a menu event is not a click";
  EXPECT_EQ(parentButtonEvents, 0);
}

// The base's table shows the toolkit's information box for Ctrl+Alt+middle click; reaching it
// proves that the library's table let the mouse event pass.
TEST_F(HelpButtonTest, MouseEventPassesToTheBase) {
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  env.ClearCalls();
  wxMouseEvent event(wxEVT_MIDDLE_DOWN);
  event.SetEventObject(button);
  event.SetControlDown(true);
  event.SetAltDown(true);
  // The box is modal and would block the test, so the macro answers it with wxID_OK and fails if
  // it does not appear.
  wxTEST_DIALOG(button->ProcessWindowEvent(event),
                wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the base's information box"));
  EXPECT_TRUE(env.GetCalls().empty());
}

TEST_F(HelpButtonTest, ClickAfterTheEnvironmentIsGoneDoesNothing) {
  int showHelpCount = 0;
  auto ownEnv = std::make_unique<CountingEnv>(showHelpCount);
  auto* button = new kvx_CGuiUtilHelpButton(panel, ownEnv.get(), "editor", "material");
  CountClicks(button);
  // The environment dies while the button lives on, so the later click finds a button whose
  // environment no longer exists.
  ownEnv.reset();
  Click(button);
  EXPECT_EQ(showHelpCount, 0);
  // Proves that the click arrived, so the zero above does not come from a click that missed. The
  // button still takes the event, and the parents see none.
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(parentButtonEvents, 0);
}

TEST_F(HelpButtonTest, DestructionCallsNothingAndLeavesTheEnvironment) {
  auto* button = new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material");
  // The button observes the environment while it lives. Its destructor must end that, or the
  // environment would keep an observer that is gone.
  EXPECT_TRUE(env.EyeHasObservers());
  env.ClearCalls();
  delete button;
  EXPECT_TRUE(env.GetCalls().empty());
  EXPECT_FALSE(env.EyeHasObservers());
}

// The toolkit deletes the button with its parent: the block goes back through the free hook
// that matches the one that gave it.
TEST_F(HelpButtonTest, InstancesComeFromAndReturnToTheHooks) {
  // The strings are made before the hooks are installed, so their memory does not enter the counts
  // and the one block left is the button.
  const kvx_CUtilStr context("editor");
  const kvx_CUtilStr topic("material");
  kvx_CTestAllocHooks hooks;
  auto* parent = new wxPanel(frame);
  new kvx_CGuiUtilHelpButton(parent, &env, context, topic);
  EXPECT_EQ(hooks.GetNewCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 1u);
  delete parent;
  EXPECT_EQ(hooks.GetDeleteCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
}

// An environment operation that throws during construction leaves no window and no block.
TEST_F(HelpButtonTest, ThrowDuringConstructionLeavesNothing) {
  for (const char* op : {"GetHelpImage", "AnnounceHelp"}) {
    SCOPED_TRACE(op);
    // The image is fetched before the announcement, so the two turns fail at an earlier and a
    // later point of construction.
    env.ThrowOn(op);
    kvx_CTestAllocHooks hooks;
    EXPECT_THROW(new kvx_CGuiUtilHelpButton(panel, &env, "editor", "material"), kvx_CTestEnvError);
    EXPECT_EQ(hooks.GetLiveCount(), 0u);
    EXPECT_TRUE(panel->GetChildren().IsEmpty());
    EXPECT_FALSE(env.EyeHasObservers());
    // The environment serves both turns; without this the first operation would throw again in the
    // second.
    env.ClearThrow(op);
  }
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ToolHelpButton, kvx_CGuiUtilHelpButton)
  EVT_MENU(wxID_ANY, ToolHelpButton::OnMenu)
wxEND_EVENT_TABLE()
