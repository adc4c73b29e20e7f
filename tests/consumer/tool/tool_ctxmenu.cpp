// The tool's context menu: its own table binds highlights and is chained to the library's,
// which must still end every menu command; other events go on past both tables.
#include <wx/menu.h>

#include <gtest/gtest.h>

#include "gui/util/gui_util_ctxmenu.h"

namespace {
class ToolCtxMenu : public kvx_CGuiUtilCtxMenu {
 public:
  int highlights = 0;

 private:
  void OnHighlight(wxMenuEvent&) { ++highlights; }

  wxDECLARE_EVENT_TABLE();
};

// The handler after the menu in its chain: it sees what the menu's tables leave.
class NextHandler : public wxEvtHandler {
 public:
  explicit NextHandler(wxEvtHandler& menu) {
    menu.SetNextHandler(this);
    SetPreviousHandler(&menu);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++commands; });
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent&) { ++highlights; });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent&) { ++closes; });
  }

  int commands = 0;
  int highlights = 0;
  int closes = 0;
};

TEST(ToolCtxMenu, MenuCommandOfAnyIdentifierEndsInTheLibrarysHandler) {
  ToolCtxMenu menu;
  NextHandler next(menu);
  for (const int id : {int(wxID_ANY), 1, 4711, int(wxID_HIGHEST) + 7}) {
    SCOPED_TRACE(testing::Message() << "identifier " << id);
    wxCommandEvent event(wxEVT_MENU, id);
    EXPECT_TRUE(menu.ProcessEvent(event));
  }
  EXPECT_EQ(next.commands, 0);
  EXPECT_EQ(menu.highlights, 0);
}

TEST(ToolCtxMenu, ToolsOwnBindingIsReached) {
  ToolCtxMenu menu;
  NextHandler next(menu);
  wxMenuEvent event(wxEVT_MENU_HIGHLIGHT, 12, &menu);
  EXPECT_TRUE(menu.ProcessEvent(event));
  EXPECT_EQ(menu.highlights, 1);
  EXPECT_EQ(next.highlights, 0);
}

// The toolkit's menu has no table of its own (the event handler's is empty): an event that
// neither table binds leaves the menu for the next handler.
TEST(ToolCtxMenu, EventOfAnotherTypePassesBothTables) {
  ToolCtxMenu menu;
  NextHandler next(menu);
  wxMenuEvent event(wxEVT_MENU_CLOSE, wxID_ANY, &menu);
  EXPECT_TRUE(menu.ProcessEvent(event));
  EXPECT_EQ(next.closes, 1);
  EXPECT_EQ(menu.highlights, 0);
}

// The tool's own binding, its table chained to the library's.
wxBEGIN_EVENT_TABLE(ToolCtxMenu, kvx_CGuiUtilCtxMenu)
  EVT_MENU_HIGHLIGHT_ALL(ToolCtxMenu::OnHighlight)
wxEND_EVENT_TABLE()
}  // namespace
