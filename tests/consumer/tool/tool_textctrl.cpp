// The tool's chunk text control: its own table binds a menu command and is chained to the
// library's, which must still report every text change; other events reach the toolkit's text
// control.
#include <gtest/gtest.h>

#include <iterator>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/util/gui_util_ryxtextctrl.h"
#include "tool_window_test.h"

namespace {
constexpr int kToolCommand = wxID_HIGHEST + 1;

class ToolTextCtrl : public kvx_CGuiUtilRyxTextCtrl {
 public:
  using kvx_CGuiUtilRyxTextCtrl::kvx_CGuiUtilRyxTextCtrl;
  int toolCommands = 0;

 private:
  void OnToolCommand(wxCommandEvent&) { ++toolCommands; }

  wxDECLARE_EVENT_TABLE();
};

class CountingNotif : public kvx_CGuiUtilRyxTextCtrlNotif {
 public:
  void NotifTextChanged() override { ++changes; }
  int changes = 0;
};

class ToolTextCtrlTest : public ToolWindowTest {
 protected:
  ToolTextCtrlTest() : ctrl(new ToolTextCtrl(panel, &env)) {
    ctrl->SetNotif(&notif);
    panel->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++parentTexts; });
  }
  ~ToolTextCtrlTest() override { ctrl->SetNotif(nullptr); }

  kvx_CGuiInterfEnvStd env;
  CountingNotif notif;
  ToolTextCtrl* ctrl;
  int parentTexts = 0;
};

TEST_F(ToolTextCtrlTest, TextEventOfAnyIdentifierIsReported) {
  const int ids[] = {ctrl->GetId(), 4711, int(wxID_ANY)};
  for (const int id : ids) {
    SCOPED_TRACE(testing::Message() << "identifier " << id);
    wxCommandEvent text(wxEVT_TEXT, id);
    text.SetEventObject(ctrl);
    EXPECT_TRUE(ctrl->ProcessWindowEvent(text));
  }
  EXPECT_EQ(notif.changes, int(std::size(ids)));
  EXPECT_EQ(parentTexts, 0);
}

// The toolkit's own event, from an edit as a tool's code makes it.
TEST_F(ToolTextCtrlTest, EditThroughTheToolkitIsReported) {
  ctrl->AppendText("name = 1;");
  EXPECT_EQ(notif.changes, 1);
  EXPECT_EQ(parentTexts, 0);
}

TEST_F(ToolTextCtrlTest, ToolsOwnBindingIsReached) {
  wxCommandEvent command(wxEVT_MENU, kToolCommand);
  command.SetEventObject(ctrl);
  EXPECT_TRUE(ctrl->ProcessWindowEvent(command));
  EXPECT_EQ(ctrl->toolCommands, 1);
  EXPECT_EQ(notif.changes, 0);
}

// The toolkit's text control enables Copy by whether text is selected: its table answers the
// update event through both tables above it.
TEST_F(ToolTextCtrlTest, EventOfAnotherTypeReachesTheToolkitsTextCtrl) {
  ctrl->ChangeValue("name = 1;");
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "text selected" : "nothing selected");
    if (selected) ctrl->SelectAll();
    wxUpdateUIEvent update(wxID_COPY);
    update.SetEventObject(ctrl);
    ctrl->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_EQ(update.GetEnabled(), selected);
  }
  EXPECT_EQ(notif.changes, 0);
}

// The tool's own binding, its table chained to the library's.
wxBEGIN_EVENT_TABLE(ToolTextCtrl, kvx_CGuiUtilRyxTextCtrl)
  EVT_MENU(kToolCommand, ToolTextCtrl::OnToolCommand)
wxEND_EVENT_TABLE()
}  // namespace
