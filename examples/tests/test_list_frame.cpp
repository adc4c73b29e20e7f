// The list example driven as a user drives it: the standard keys through the toolkit's input
// simulator into the focused list, Rename's dialog answered by an expectation, and a command
// chosen in the context menu through GTK's own activation.
#include "support/test_dialog.h"

#include <wx/app.h>
// The example is a whole program; its application macro would make a second main here.
#undef wxIMPLEMENT_APP
#define wxIMPLEMENT_APP(app) static_assert(true, "")
#include "list_frame.cpp"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "support/test_focus.h"
#include "support/test_popup.h"
#include "support/test_pump.h"

namespace {
using Names = std::vector<std::string>;

// The frame over brick, glass, chrome and water, with glass selected.
class ListFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }

  void Open() {
    const wxString names[] = {"brick", "glass", "chrome", "water"};
    frame = new ListFrame(&env, wxArrayString(4, names));
    frame->Show();
    list = frame->GetList();
    list->SetSelection(1);
  }
  void Close() {
    frame->Destroy();
    kvx_TestPumpPending();
  }

  Names NamesShown() const {
    Names names;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      names.push_back(list->GetString(i).ToStdString());
    return names;
  }

  kvx_CGuiInterfEnvStd env;
  ListFrame* frame = nullptr;
  wxListBox* list = nullptr;
};

struct Key {
  int code;
  int modifiers;
};

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  Names names;
  const char* clipboard;
};

const KeyCase kKeyCases[] = {
    {"Delete", {{WXK_DELETE, wxMOD_NONE}}, {"brick", "chrome", "water"}, ""},
    {"CutWithCtrlX", {{'X', wxMOD_CONTROL}}, {"brick", "chrome", "water"}, "glass"},
    {"CutWithCtrlDelete", {{WXK_DELETE, wxMOD_CONTROL}}, {"brick", "chrome", "water"}, "glass"},
    {"CopyAndPasteBelow",
     {{'C', wxMOD_CONTROL}, {'V', wxMOD_CONTROL | wxMOD_SHIFT}},
     {"brick", "glass", "glass", "chrome", "water"},
     "glass"},
    {"CopyWithCtrlInsertAndPasteAboveWithShiftInsert",
     {{WXK_INSERT, wxMOD_CONTROL}, {WXK_DOWN, wxMOD_NONE}, {WXK_INSERT, wxMOD_SHIFT}},
     {"brick", "glass", "glass", "chrome", "water"},
     "glass"},
    {"NewAbove", {{'N', wxMOD_CONTROL}}, {"brick", "new", "glass", "chrome", "water"}, ""},
    {"NewBelow",
     {{'N', wxMOD_CONTROL | wxMOD_ALT}},
     {"brick", "glass", "new", "chrome", "water"},
     ""},
    // Shift+Delete clears the clipboard and leaves the list: it is no Cut.
    {"ShiftDeleteClearsTheClipboard",
     {{'C', wxMOD_CONTROL}, {'V', wxMOD_CONTROL | wxMOD_SHIFT}, {WXK_DELETE, wxMOD_SHIFT}},
     {"brick", "glass", "glass", "chrome", "water"},
     ""},
};

// Each case on a frame of its own.
TEST_F(ListFrameTest, KeysOnTheListRunTheirCommands) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    Close();
    Open();
    ASSERT_TRUE(kvx_TestFocus(list));
    wxUIActionSimulator simulator;
    for (const Key& key : c.keys) simulator.Char(key.code, key.modifiers);
    EXPECT_TRUE(kvx_TestPumpUntil(
        [&] { return NamesShown() == c.names && frame->GetClipboard() == c.clipboard; }));
    EXPECT_EQ(NamesShown(), c.names);
    EXPECT_EQ(frame->GetClipboard(), c.clipboard);
  }
}

TEST_F(ListFrameTest, F2RenamesThroughTheEntryDialogInItsLiteralForm) {
  ASSERT_TRUE(kvx_TestFocus(list));
  // The field shows the name as a literal; what the user types is parsed back.
  bool renamed = false;
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char(WXK_F2);
        renamed = kvx_TestPumpUntil([&] { return list->GetString(1) != "glass"; });
      },
      wxExpectModal<wxTextEntryDialog>("\"frosted \\\"glass\\\"\""));
  EXPECT_TRUE(renamed);
  EXPECT_EQ(NamesShown(), (Names{"brick", "frosted \"glass\"", "chrome", "water"}));
}

// The only popup of this program: GDK keeps a closed popup's grab for a while, and a popup
// right after it would close at once.
TEST_F(ListFrameTest, TheContextMenuRunsTheChosenCommandOnTheSelection) {
  list->SetSelection(2);
  kvx_CTestPopupDriver driver(&frame->GetContextMenu(), kvx_CTestPopupDriver::Way::GtkActivate,
                              CmdIdNewAbove);
  // As the menu key sends it: no position, the menu opens at the pointer.
  wxContextMenuEvent event(wxEVT_CONTEXT_MENU, list->GetId(), wxDefaultPosition);
  event.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(event);
  EXPECT_TRUE(driver.HasActed());
  EXPECT_FALSE(driver.WasForcedClosed());
  EXPECT_EQ(NamesShown(), (Names{"brick", "glass", "new", "chrome", "water"}));
  EXPECT_EQ(list->GetSelection(), 2);
}
}  // namespace
