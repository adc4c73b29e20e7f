// The format menus of data files and text encodings: both mappings over every code and
// identifier, the radio items, checking a format in a menu, inside a sub-menu and in a menu
// bar, and checks that find no item.
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "gui/util/gui_util_ryxfile.h"
#include "gui/util/gui_util_unicode.h"
#include "support/alloc_hooks.h"
#include "support/test_pump.h"

namespace {
struct Row {
  int format;
  int cmdId;
  std::string label;
};

// The data-file menu's rows; the encoding menu has the first four.
const std::vector<Row> kDataFileRows = {
    {1, 36, "ASCII"},
    {3, 37, "UTF-8"},
    {4, 38, "UTF-16 big endian"},
    {5, 39, "UTF-16 little endian"},
    {0x8000, 40, "Binary"},
};

template <class Menu>
struct Expect;
template <>
struct Expect<kvx_CGuiUtilRyxFile> {
  static std::vector<Row> Rows() { return kDataFileRows; }
  // The other menu's items, which this one does not have: none.
  static std::vector<int> ForeignFormats() { return {}; }
};
template <>
struct Expect<kvx_CGuiUtilUnicode> {
  static std::vector<Row> Rows() { return {kDataFileRows.begin(), kDataFileRows.end() - 1}; }
  static std::vector<int> ForeignFormats() { return {0x8000}; }
};

struct Item {
  int id;
  wxItemKind kind;
  std::string label;
  std::string help;
};
bool operator==(const Item& a, const Item& b) {
  return a.id == b.id && a.kind == b.kind && a.label == b.label && a.help == b.help;
}
void PrintTo(const Item& item, std::ostream* out) {
  *out << "{" << item.id << ", kind " << item.kind << ", \"" << item.label << "\", help \""
       << item.help << "\"}";
}

std::vector<Item> ItemsOf(const wxMenu& menu) {
  std::vector<Item> items;
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    items.push_back({item->GetId(), item->GetKind(), item->GetItemLabel().utf8_string(),
                     item->GetHelp().utf8_string()});
  }
  return items;
}

std::vector<Item> RadioItems(const std::vector<Row>& rows) {
  std::vector<Item> items;
  for (const Row& row : rows) items.push_back({row.cmdId, wxITEM_RADIO, row.label, ""});
  return items;
}

// The identifiers of the checked items among the rows' items, wherever the menu (or bar)
// holds them.
template <class Menus>
std::vector<int> CheckedOf(const Menus& menus, const std::vector<Row>& rows) {
  std::vector<int> checked;
  for (const Row& row : rows) {
    const wxMenuItem* item = menus.FindItem(row.cmdId);
    if (item && item->IsChecked()) checked.push_back(row.cmdId);
  }
  return checked;
}

template <class Menu>
class FormatMenuTest : public ::testing::Test {
 protected:
  const std::vector<Row> rows = Expect<Menu>::Rows();
};
using Menus = ::testing::Types<kvx_CGuiUtilRyxFile, kvx_CGuiUtilUnicode>;
class MenuNames {
 public:
  template <class Menu>
  static std::string GetName(int) {
    return std::is_same_v<Menu, kvx_CGuiUtilRyxFile> ? "RyxFile" : "Unicode";
  }
};
TYPED_TEST_SUITE(FormatMenuTest, Menus, MenuNames);

int CmdIdOfRow(const std::vector<Row>& rows, int format) {
  for (const Row& row : rows) {
    if (row.format == format) return row.cmdId;
  }
  return 0;
}
int FormatOfRow(const std::vector<Row>& rows, int cmdId) {
  for (const Row& row : rows) {
    if (row.cmdId == cmdId) return row.format;
  }
  return 0;
}
}  // namespace

TEST(FormatNumbers, CodesAndIdentifiersSharedWithTheTools) {
  EXPECT_EQ(FormatAscii, 1);
  EXPECT_EQ(FormatUtf8, 3);
  EXPECT_EQ(FormatUtf16Be, 4);
  EXPECT_EQ(FormatUtf16Le, 5);
  EXPECT_EQ(FormatBinary, 0x8000);
  EXPECT_EQ(CmdIdFormatAscii, 36);
  EXPECT_EQ(CmdIdFormatUtf8, 37);
  EXPECT_EQ(CmdIdFormatUtf16Be, 38);
  EXPECT_EQ(CmdIdFormatUtf16Le, 39);
  EXPECT_EQ(CmdIdFormatBinary, 40);
}

TYPED_TEST(FormatMenuTest, MappingsRoundTripOverEveryRow) {
  for (const Row& row : this->rows) {
    EXPECT_EQ(TypeParam::CmdIdOfFormat(row.format), row.cmdId) << row.label;
    EXPECT_EQ(TypeParam::FormatOfCmdId(row.cmdId), row.format) << row.label;
    EXPECT_EQ(TypeParam::FormatOfCmdId(TypeParam::CmdIdOfFormat(row.format)), row.format);
    EXPECT_EQ(TypeParam::CmdIdOfFormat(TypeParam::FormatOfCmdId(row.cmdId)), row.cmdId);
    EXPECT_TRUE(TypeParam::IsFormatCmdId(row.cmdId)) << row.label;
  }
}

// The neighbours of the rows, and every value around them: only a row maps, to its own value.
TYPED_TEST(FormatMenuTest, ValuesWithoutARowGiveZero) {
  for (int format : {0, 2, 6, 36, 0x7FFF, 0x8001, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(TypeParam::CmdIdOfFormat(format), 0) << format;
  }
  for (int cmdId : {0, 1, 35, 41, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(TypeParam::FormatOfCmdId(cmdId), 0) << cmdId;
    EXPECT_FALSE(TypeParam::IsFormatCmdId(cmdId)) << cmdId;
  }
  for (int format : Expect<TypeParam>::ForeignFormats()) {
    EXPECT_EQ(TypeParam::CmdIdOfFormat(format), 0) << format;
    EXPECT_FALSE(TypeParam::IsFormatCmdId(kvx_CGuiUtilRyxFile::CmdIdOfFormat(format))) << format;
  }
  for (int format = -2; format <= 0x8002; ++format) {
    ASSERT_EQ(TypeParam::CmdIdOfFormat(format), CmdIdOfRow(this->rows, format)) << format;
  }
  for (int cmdId = -2; cmdId <= 100; ++cmdId) {
    ASSERT_EQ(TypeParam::FormatOfCmdId(cmdId), FormatOfRow(this->rows, cmdId)) << cmdId;
    ASSERT_EQ(TypeParam::IsFormatCmdId(cmdId), FormatOfRow(this->rows, cmdId) != 0) << cmdId;
  }
}

TYPED_TEST(FormatMenuTest, ItemsAreOneRadioGroupInRowOrderBehindWhatTheMenuHolds) {
  wxMenu menu;
  menu.Append(500, "Tool's own");
  TypeParam::AddFormatMenuItems(&menu);
  std::vector<Item> expected = {{500, wxITEM_NORMAL, "Tool's own", ""}};
  const std::vector<Item> radio = RadioItems(this->rows);
  expected.insert(expected.end(), radio.begin(), radio.end());
  EXPECT_EQ(ItemsOf(menu), expected);
  // Nothing checked by the operation: the toolkit's default, the group's first item.
  EXPECT_EQ(CheckedOf(menu, this->rows), std::vector<int>{36});
}

namespace {
// Checks formats one after another and says which item is checked after each.
struct Step {
  int format;
  int checked;
};
template <class Menu>
std::vector<Step> CheckSteps() {
  std::vector<Step> steps = {{4, 38}, {1, 36}, {2, 36}, {0, 36}, {41, 36}, {5, 39}};
  // 0x8000 is the last row of the data-file menu and no row of the encoding menu.
  steps.push_back({0x8000, std::is_same_v<Menu, kvx_CGuiUtilRyxFile> ? 40 : 39});
  steps.push_back({3, 37});
  return steps;
}

template <class Menu, class Menus, class Check>
void RunCheckSteps(const Menus& menus, const std::vector<Row>& rows, Check check) {
  for (const Step& step : CheckSteps<Menu>()) {
    check(step.format);
    EXPECT_EQ(CheckedOf(menus, rows), std::vector<int>{step.checked}) << "after " << step.format;
  }
}
}  // namespace

TYPED_TEST(FormatMenuTest, CheckingAFormatChecksOnlyItsItemAndAnUnknownCodeNothing) {
  wxMenu menu;
  TypeParam::AddFormatMenuItems(&menu);
  RunCheckSteps<TypeParam>(menu, this->rows,
                           [&menu](int format) { TypeParam::CheckMenuFormat(&menu, format); });
}

TYPED_TEST(FormatMenuTest, SubMenuIsOneItemWithIdentifierZeroAndTheCheckReachesInside) {
  const kvx_CUtilStr title("Format \xc3\xa4");  // U+00E4 as UTF-8
  kvx_CTestAllocHooks hooks;
  {
    wxMenu menu;
    menu.Append(500, "Tool's own");
    TypeParam::AddFormatSubMenu(&menu, title);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    const wxMenuItem* item = menu.FindItemByPosition(1);
    EXPECT_EQ(item->GetId(), 0);
    EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8("Format \xc3\xa4"));
    EXPECT_EQ(item->GetHelp(), "");
    ASSERT_NE(item->GetSubMenu(), nullptr);
    EXPECT_EQ(ItemsOf(*item->GetSubMenu()), RadioItems(this->rows));
    EXPECT_EQ(item->GetSubMenu()->GetTitle(), "");
    RunCheckSteps<TypeParam>(menu, this->rows,
                             [&menu](int format) { TypeParam::CheckMenuFormat(&menu, format); });
  }  // ~wxMenu deletes the sub-menu inside the toolkit
  // The sub-menu came from the hooks and went back through them.
  EXPECT_EQ(hooks.GetNewCount(), 1);
  EXPECT_EQ(hooks.GetDeleteCount(), 1);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

TYPED_TEST(FormatMenuTest, MenuBarCheckReachesEveryMenuAndSubMenu) {
  struct Layout {
    const char* name;
    bool inSubMenu;
  };
  for (const Layout& layout : {Layout{"items in a menu", false}, Layout{"in a sub-menu", true}}) {
    SCOPED_TRACE(layout.name);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "format bar");
    wxMenuBar* bar = new wxMenuBar;
    wxMenu* file = new wxMenu;
    file->Append(500, "Open");
    bar->Append(file, "File");
    wxMenu* format = new wxMenu;
    if (layout.inSubMenu) {
      TypeParam::AddFormatSubMenu(format, kvx_CUtilStr("Save as"));
    } else {
      TypeParam::AddFormatMenuItems(format);
    }
    bar->Append(format, "Format");
    frame->SetMenuBar(bar);
    RunCheckSteps<TypeParam>(*bar, this->rows,
                             [bar](int format) { TypeParam::CheckMenuBarFormat(bar, format); });
    frame->Destroy();
    kvx_TestPumpPending();
  }
}

// The toolkit asserts on checking an item it does not find; the format menus do nothing then,
// so a tool that checks before it has built the menu gets no assertion box.
TYPED_TEST(FormatMenuTest, CheckWithoutTheItemsDoesNothing) {
  wxMenu other;
  other.Append(500, "Tool's own");
  EXPECT_NONFATAL_FAILURE(other.Check(38, true), "no such item");
  for (const Row& row : this->rows) {
    TypeParam::CheckMenuFormat(&other, row.format);  // the test main fails on an assertion
  }
  EXPECT_EQ(ItemsOf(other), (std::vector<Item>{{500, wxITEM_NORMAL, "Tool's own", ""}}));

  wxMenuBar bar;
  bar.Append(new wxMenu, "Empty");
  for (const Row& row : this->rows) TypeParam::CheckMenuBarFormat(&bar, row.format);
}

TEST(FormatMenuRyxFile, BinaryCheckOnAnEncodingMenuDoesNothing) {
  wxMenu menu;
  kvx_CGuiUtilUnicode::AddFormatMenuItems(&menu);
  kvx_CGuiUtilUnicode::CheckMenuFormat(&menu, 5);
  kvx_CGuiUtilRyxFile::CheckMenuFormat(&menu, 0x8000);  // 40 is not in this menu
  EXPECT_EQ(CheckedOf(menu, kDataFileRows), std::vector<int>{39});
}
