// The tool's help button: its own table binds menu commands and is chained to the library's,
// which must still show the help for every click; other events reach the toolkit's window.
#include <gtest/gtest.h>

#include <iterator>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/util/gui_util_helpbutton.h"
#include "tool_window_test.h"

namespace {
class ToolHelpButton : public kvx_CGuiUtilHelpButton {
 public:
  using kvx_CGuiUtilHelpButton::kvx_CGuiUtilHelpButton;
  int toolCommands = 0;

 private:
  void OnToolCommand(wxCommandEvent&) { ++toolCommands; }

  wxDECLARE_EVENT_TABLE();
};

class ToolHelpButtonTest : public ToolWindowTest {
 protected:
  ToolHelpButtonTest() : button(new ToolHelpButton(panel, &env, "editor", "material")) {
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++parentClicks; });
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++parentCommands; });
  }

  kvx_CGuiInterfEnvStd env;
  ToolHelpButton* button;
  int parentClicks = 0;
  int parentCommands = 0;
};

TEST_F(ToolHelpButtonTest, ClickOfAnyIdentifierShowsTheHelp) {
  const int ids[] = {button->GetId(), 4711, int(wxID_OK)};
  for (const int id : ids) {
    SCOPED_TRACE(testing::Message() << "identifier " << id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    EXPECT_TRUE(button->ProcessWindowEvent(click));
  }
  ASSERT_EQ(env.GetShownHelp().size(), std::size(ids));
  for (const kvx_CGuiInterfEnvStd::HelpRef& shown : env.GetShownHelp()) {
    EXPECT_EQ(shown.context, "editor");
    EXPECT_EQ(shown.topic, "material");
  }
  EXPECT_EQ(parentClicks, 0);
  EXPECT_EQ(button->toolCommands, 0);
}

TEST_F(ToolHelpButtonTest, ToolsOwnBindingIsReached) {
  wxCommandEvent command(wxEVT_MENU, 12);
  command.SetEventObject(button);
  EXPECT_TRUE(button->ProcessWindowEvent(command));
  EXPECT_EQ(button->toolCommands, 1);
  EXPECT_EQ(parentCommands, 0);
  EXPECT_TRUE(env.GetShownHelp().empty());
}

// The toolkit's window answers the dialog's start by asking for a UI update: the button's
// update handler disables it, which only that base-class behaviour can have caused.
TEST_F(ToolHelpButtonTest, EventOfAnotherTypeReachesTheToolkitsWindow) {
  int updates = 0;
  button->Bind(wxEVT_UPDATE_UI, [&updates](wxUpdateUIEvent& update) {
    ++updates;
    update.Enable(false);
  });
  ASSERT_TRUE(button->IsEnabled());
  wxInitDialogEvent init(button->GetId());
  init.SetEventObject(button);
  button->ProcessWindowEvent(init);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_TRUE(env.GetShownHelp().empty());
}

// The tool's own binding, its table chained to the library's.
wxBEGIN_EVENT_TABLE(ToolHelpButton, kvx_CGuiUtilHelpButton)
  EVT_MENU(wxID_ANY, ToolHelpButton::OnToolCommand)
wxEND_EVENT_TABLE()
}  // namespace
