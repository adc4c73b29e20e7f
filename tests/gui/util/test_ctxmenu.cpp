// The context menu: popped up for real and chosen through GTK's own input paths, the result of
// each Popup, the window seeing no menu command, a tool's class with its own table; the
// command groups and separators on plain menus; its memory through the hooks.
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/util/gui_util_ctxmenu.h"
#include "support/alloc_hooks.h"
#include "support/test_env.h"
#include "support/test_eventtable.h"
#include "support/test_popup.h"
#include "support/test_pump.h"

namespace {
using Way = kvx_CTestPopupDriver::Way;

constexpr int kToolItem = 500;
constexpr int kToolOwnHandled = 600;

// One menu item as the tests compare it.
struct Item {
  int id;
  wxItemKind kind;
  std::string label;
  std::string help;
  bool hasSubMenu;
};
bool operator==(const Item& a, const Item& b) {
  return a.id == b.id && a.kind == b.kind && a.label == b.label && a.help == b.help &&
         a.hasSubMenu == b.hasSubMenu;
}
void PrintTo(const Item& item, std::ostream* out) {
  *out << "{" << item.id << ", kind " << item.kind << ", \"" << item.label << "\", help \""
       << item.help << "\"" << (item.hasSubMenu ? ", sub-menu" : "") << "}";
}

std::vector<Item> ItemsOf(const wxMenu& menu) {
  std::vector<Item> items;
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    items.push_back({item->GetId(), item->GetKind(), item->GetItemLabel().utf8_string(),
                     item->GetHelp().utf8_string(), item->GetSubMenu() != nullptr});
  }
  return items;
}

std::vector<wxItemKind> KindsOf(const wxMenu& menu) {
  std::vector<wxItemKind> kinds;
  for (const wxMenuItem* item : menu.GetMenuItems()) kinds.push_back(item->GetKind());
  return kinds;
}

// The label keys of the commands, as the tools' text tables know them.
const std::map<int, std::string> kLabelKeys = {
    {9, "menu_edit"},         {11, "menu_clear_clipboard"},
    {12, "menu_copy"},        {13, "menu_copy_add"},
    {14, "menu_cut"},         {15, "menu_cut_add"},
    {17, "menu_paste_above"}, {18, "menu_paste_below"},
    {20, "menu_new_above"},   {21, "menu_new_below"},
    {22, "menu_delete"},      {23, "menu_rename"},
};

// Plain items labelled by their keys: what an environment that answers each key with itself
// gives.
std::vector<Item> PlainItems(const std::vector<int>& ids) {
  std::vector<Item> items;
  for (int id : ids) items.push_back({id, wxITEM_NORMAL, kLabelKeys.at(id), "", false});
  return items;
}

std::vector<kvx_CTestEnvCall> LabelCalls(const std::vector<int>& ids) {
  std::vector<kvx_CTestEnvCall> calls;
  for (int id : ids) calls.push_back({"GetText", {"", kLabelKeys.at(id)}});
  return calls;
}

using AppendFunc = void (*)(kvx_CGuiInterfEnv*, wxMenu*);

// GDK holds a closed popup's pointer and keyboard grab until the X server has confirmed its
// end, and no event says when: a popup opened before that cannot grab, so GTK closes it at
// once (PopupMenu still returns true). A tool always returns to its event loop between two
// right-clicks; a test waits, bounded, for the grab to end. The GDK calls are taken from the
// loaded library, as the popup helpers do.
bool WaitForPopupGrabEnd() {
  using Getter = void* (*)(void*);
  const auto display =
      reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  const auto seatOf = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
  const auto pointerOf = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "gdk_seat_get_pointer"));
  const auto keyboardOf = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "gdk_seat_get_keyboard"));
  const auto isGrabbed =
      reinterpret_cast<int (*)(void*, void*)>(dlsym(RTLD_DEFAULT, "gdk_display_device_is_grabbed"));
  if (!display || !seatOf || !pointerOf || !keyboardOf || !isGrabbed) {
    ADD_FAILURE() << "GDK grab functions not found";
    return false;
  }
  void* const shown = display();
  void* const seat = seatOf(shown);
  void* const pointer = pointerOf(seat);
  void* const keyboard = keyboardOf(seat);
  return kvx_TestPumpUntil(
      [&] { return !isGrabbed(shown, pointer) && !isGrabbed(shown, keyboard); });
}

// A tool's menu class with a table of its own, chained to the library's.
class ToolCtxMenu : public kvx_CGuiUtilCtxMenu {
 public:
  int ownHandled = 0;

  static const wxEventTable* LibraryTable() { return &kvx_CGuiUtilCtxMenu::sm_eventTable; }
  static const wxEventTable* ToolkitBaseTable() { return &wxEvtHandler::sm_eventTable; }
  const wxEventTable* OwnTable() const { return GetEventTable(); }

 private:
  void OnToolCommand(wxCommandEvent&) { ++ownHandled; }
  wxDECLARE_EVENT_TABLE();
};

// A frame with a panel to pop up over; both count the menu commands they receive.
class CtxMenuPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "context menu", wxPoint(60, 60), wxSize(400, 300));
    panel = new wxPanel(frame);
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++windowCommands; });
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
      ++windowCommands;
      event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(kvx_TestPumpUntil([this] { return frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
    frame->Destroy();
    kvx_TestPumpPending();
  }

  // The menu a tool composes: Edit, Rename | Copy, Cut, Paste above/below, Delete | its own.
  void Compose(wxMenu& menu) {
    kvx_CGuiUtilCtxMenu::AppendEdit(&env, &menu);
    kvx_CGuiUtilCtxMenu::AppendRename(&env, &menu);
    kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
    kvx_CGuiUtilCtxMenu::AppendListBasic(&env, &menu);
    kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
    menu.Append(kToolItem, "Tool's own");
  }

  // Pops menu up over the panel while a driver acts on it; the driver must act on the open
  // popup, and the popup must close without the driver's forced close.
  int PopupAndDo(kvx_CGuiUtilCtxMenu& menu, Way way, int id = 0) {
    kvx_CTestPopupDriver driver(&menu, way, id);
    const int result = menu.Popup(panel, wxPoint(20, 20));
    EXPECT_TRUE(WaitForPopupGrabEnd());
    EXPECT_TRUE(driver.HasActed());
    EXPECT_FALSE(driver.WasForcedClosed());
    return result;
  }

  kvx_CTestEnv env;
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  int windowCommands = 0;
};

// Both of GTK's own ways of choosing: activation as on a click, and the keyboard.
class CtxMenuChoiceTest : public CtxMenuPopupTest, public ::testing::WithParamInterface<Way> {};
}  // namespace

TEST_P(CtxMenuChoiceTest, ChoosingCutGivesItsIdentifierAndTheWindowNoCommand) {
  kvx_CGuiUtilCtxMenu menu;
  Compose(menu);
  EXPECT_EQ(PopupAndDo(menu, GetParam(), 14), 14);
  EXPECT_EQ(windowCommands, 0);
}

TEST_P(CtxMenuChoiceTest, ToolsOwnItemGivesItsIdentifierAndTheWindowNoCommand) {
  kvx_CGuiUtilCtxMenu menu;
  Compose(menu);
  EXPECT_EQ(PopupAndDo(menu, GetParam(), kToolItem), kToolItem);
  EXPECT_EQ(windowCommands, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CtxMenuChoiceTest,
                         ::testing::Values(Way::GtkActivate, Way::Keyboard),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return std::string(info.param == Way::GtkActivate ? "GtkActivate"
                                                                             : "Keyboard");
                         });

TEST_F(CtxMenuPopupTest, DismissingGivesMinusOne) {
  kvx_CGuiUtilCtxMenu menu;
  Compose(menu);
  EXPECT_EQ(PopupAndDo(menu, Way::Dismiss), -1);
  EXPECT_EQ(windowCommands, 0);
}

TEST_F(CtxMenuPopupTest, EachPopupReportsOnlyItsOwnChoice) {
  kvx_CGuiUtilCtxMenu menu;
  Compose(menu);
  EXPECT_EQ(PopupAndDo(menu, Way::GtkActivate, 14), 14);
  EXPECT_EQ(PopupAndDo(menu, Way::Dismiss), -1);
  EXPECT_EQ(PopupAndDo(menu, Way::Keyboard, kToolItem), kToolItem);
  EXPECT_EQ(PopupAndDo(menu, Way::GtkActivate, 12), 12);
  EXPECT_EQ(menu.GetMenuItemCount(), 10u) << "the items stay from popup to popup";
  EXPECT_EQ(windowCommands, 0);
}

TEST_F(CtxMenuPopupTest, NullWindowShowsNothingAndGivesMinusOneAfterAnEarlierChoice) {
  kvx_CGuiUtilCtxMenu menu;
  Compose(menu);
  ASSERT_EQ(PopupAndDo(menu, Way::GtkActivate, 14), 14);
  // Had the menu been shown, Popup would have waited for the driver to close it.
  kvx_CTestPopupDriver driver(&menu, Way::Dismiss);
  EXPECT_EQ(menu.Popup(nullptr, wxPoint(20, 20)), -1);
  kvx_TestPumpPending();
  EXPECT_FALSE(driver.HasActed());
  EXPECT_FALSE(kvx_TestIsMenuShown(&menu));
}

TEST_F(CtxMenuPopupTest, ToolsDerivedClassReachesOnMenuForWhatItsTableDoesNotBind) {
  ToolCtxMenu menu;
  Compose(menu);
  menu.Append(kToolOwnHandled, "Tool's handled");
  EXPECT_EQ(PopupAndDo(menu, Way::GtkActivate, 14), 14);
  EXPECT_EQ(PopupAndDo(menu, Way::GtkActivate, kToolItem), kToolItem);
  EXPECT_EQ(menu.ownHandled, 0);
  // The tool's own table comes first and ends the event: nothing reaches OnMenu.
  EXPECT_EQ(PopupAndDo(menu, Way::GtkActivate, kToolOwnHandled), -1);
  EXPECT_EQ(menu.ownHandled, 1);
  EXPECT_EQ(windowCommands, 0);
}

// The library's exported table as a tool's table links to it: one catch-all menu binding,
// chained to the toolkit's base table.
TEST(CtxMenuTable, OneCatchAllMenuBindingChainedToTheBase) {
  ToolCtxMenu menu;
  const wxEventTable* library = ToolCtxMenu::LibraryTable();
  EXPECT_EQ(menu.OwnTable()->baseTable, library);
  EXPECT_EQ(library->baseTable, ToolCtxMenu::ToolkitBaseTable());
  kvx_TestExpectOneCatchAllBinding(*library, wxEVT_MENU);
}

TEST(CtxMenuGroups, ItemsOrderLabelsKindsAndHelpOfEachGroup) {
  struct Group {
    const char* name;
    AppendFunc append;
    std::vector<int> ids;
  };
  const Group groups[] = {
      {"AppendEdit", kvx_CGuiUtilCtxMenu::AppendEdit, {9}},
      {"AppendRename", kvx_CGuiUtilCtxMenu::AppendRename, {23}},
      {"AppendListBasic", kvx_CGuiUtilCtxMenu::AppendListBasic, {12, 14, 17, 18, 22}},
      {"AppendListBasicAdd",
       kvx_CGuiUtilCtxMenu::AppendListBasicAdd,
       {11, 12, 13, 14, 15, 17, 18, 22}},
      {"AppendListNew", kvx_CGuiUtilCtxMenu::AppendListNew, {20, 21}},
  };
  for (const Group& group : groups) {
    SCOPED_TRACE(group.name);
    kvx_CTestEnv env;
    wxMenu menu;
    group.append(&env, &menu);
    EXPECT_EQ(ItemsOf(menu), PlainItems(group.ids));
    // One label asked per item, in item order, always of the tool's own text table.
    EXPECT_EQ(env.GetCalls(), LabelCalls(group.ids));
  }
}

TEST(CtxMenuGroups, LabelIsExactlyWhatTheEnvironmentAnswers) {
  kvx_CTestEnv env;
  const std::string cut = "Aus&schneiden \xe2\x9c\x82";  // with a mnemonic and U+2702
  env.SetText("menu_cut", kvx_CUtilStr(cut.c_str()));
  env.SetText("menu_copy", kvx_CUtilStr("Copy  entry "));
  wxMenu menu;
  kvx_CGuiUtilCtxMenu::AppendListBasic(&env, &menu);
  EXPECT_EQ(menu.FindItem(14)->GetItemLabel(), wxString::FromUTF8(cut));
  EXPECT_EQ(menu.FindItem(12)->GetItemLabel(), "Copy  entry ");
  EXPECT_EQ(menu.FindItem(17)->GetItemLabel(), "menu_paste_above");
}

namespace {
// Records how many items the menu holds whenever a label is asked, and can fail the n-th ask.
class CountingEnv : public kvx_CTestEnv {
 public:
  CountingEnv(wxMenu& menu, int failAt) : menu(menu), failAt(failAt) {}
  kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) override {
    itemCounts.push_back(static_cast<int>(menu.GetMenuItemCount()));
    if (static_cast<int>(itemCounts.size()) == failAt) throw std::runtime_error("no text");
    return kvx_CTestEnv::GetText(context, key);
  }
  std::vector<int> itemCounts;

 private:
  wxMenu& menu;
  int failAt;
};
}  // namespace

TEST(CtxMenuGroups, EachItemIsInTheMenuBeforeTheNextLabelIsAsked) {
  wxMenu menu;
  CountingEnv env(menu, 0);
  kvx_CGuiUtilCtxMenu::AppendListBasicAdd(&env, &menu);
  EXPECT_EQ(env.itemCounts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(CtxMenuGroups, FailingLabelKeepsTheItemsBeforeItAndReleasesTheTemporaries) {
  kvx_CTestAllocHooks hooks;
  {
    wxMenu menu;
    CountingEnv env(menu, 3);
    EXPECT_THROW(kvx_CGuiUtilCtxMenu::AppendListBasic(&env, &menu), std::runtime_error);
    EXPECT_EQ(ItemsOf(menu), PlainItems({12, 14}));
  }
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(CtxMenuGroups, GroupsAddTheirItemsWhateverTheMenuHolds) {
  kvx_CTestEnv env;
  wxMenu menu;
  kvx_CGuiUtilCtxMenu::AppendListBasic(&env, &menu);
  kvx_CGuiUtilCtxMenu::AppendListBasicAdd(&env, &menu);
  EXPECT_EQ(ItemsOf(menu), PlainItems({12, 14, 17, 18, 22, 11, 12, 13, 14, 15, 17, 18, 22}));
}

TEST(CtxMenuGroups, ComposedMenuHasOneSeparatorBetweenGroupsAndNoneAbove) {
  kvx_CTestEnv env;
  wxMenu menu;
  kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
  kvx_CGuiUtilCtxMenu::AppendEdit(&env, &menu);
  kvx_CGuiUtilCtxMenu::AppendRename(&env, &menu);
  kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
  kvx_CGuiUtilCtxMenu::AppendListBasic(&env, &menu);
  std::vector<Item> expected = PlainItems({9, 23});
  expected.push_back({wxID_SEPARATOR, wxITEM_SEPARATOR, "", "", false});
  const std::vector<Item> list = PlainItems({12, 14, 17, 18, 22});
  expected.insert(expected.end(), list.begin(), list.end());
  EXPECT_EQ(ItemsOf(menu), expected);
}

TEST(CtxMenuSeparator, AddsOneUnlessTheMenuIsEmpty) {
  struct Case {
    const char* name;
    void (*fill)(wxMenu&);
    int calls;
    std::vector<wxItemKind> kinds;
  };
  const Case cases[] = {
      {"empty", [](wxMenu&) {}, 1, {}},
      {"empty, twice", [](wxMenu&) {}, 2, {}},
      {"one item",
       [](wxMenu& m) { m.Append(kToolItem, "x"); },
       1,
       {wxITEM_NORMAL, wxITEM_SEPARATOR}},
      {"one item, twice",
       [](wxMenu& m) { m.Append(kToolItem, "x"); },
       2,
       {wxITEM_NORMAL, wxITEM_SEPARATOR, wxITEM_SEPARATOR}},
      // The count takes every item: a separator or a sub-menu entry is one too.
      {"a separator",
       [](wxMenu& m) { m.AppendSeparator(); },
       1,
       {wxITEM_SEPARATOR, wxITEM_SEPARATOR}},
      {"a sub-menu",
       [](wxMenu& m) { m.AppendSubMenu(new wxMenu, "sub"); },
       1,
       {wxITEM_NORMAL, wxITEM_SEPARATOR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxMenu menu;
    c.fill(menu);
    for (int i = 0; i < c.calls; ++i) kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
    EXPECT_EQ(KindsOf(menu), c.kinds);
  }
}

TEST(CtxMenuMemory, NewEmptyMenuIsTakenFromAndGivenBackToTheHooks) {
  kvx_CTestAllocHooks hooks;
  delete new kvx_CGuiUtilCtxMenu;
  EXPECT_EQ(hooks.GetNewCount(), 1);
  EXPECT_EQ(hooks.GetDeleteCount(), 1);
  delete[] new kvx_CGuiUtilCtxMenu[2];
  EXPECT_EQ(hooks.GetNewArrayCount(), 1);
  EXPECT_EQ(hooks.GetDeleteArrayCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TEST(CtxMenuMemory, MenuThatTheToolkitDeletesGoesBackThroughTheHooks) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CTestEnv env;
    wxMenu parent;
    kvx_CGuiUtilCtxMenu* menu = new kvx_CGuiUtilCtxMenu;
    kvx_CGuiUtilCtxMenu::AppendListBasicAdd(&env, menu);
    parent.AppendSubMenu(menu, "context");
  }  // ~wxMenu deletes the sub-menu inside the toolkit
  EXPECT_GE(hooks.GetNewCount(), 1);
  EXPECT_EQ(hooks.GetNewCount(), hooks.GetDeleteCount());
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
}

// clang-format off
wxBEGIN_EVENT_TABLE(ToolCtxMenu, kvx_CGuiUtilCtxMenu)
  EVT_MENU(kToolOwnHandled, ToolCtxMenu::OnToolCommand)
wxEND_EVENT_TABLE()
