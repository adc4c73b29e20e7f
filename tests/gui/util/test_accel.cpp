// The command identifiers and the standard accelerators: the 17 entries in order behind what an
// array holds, its growth through the array hooks (and a failing growth), and the entries as a
// real accelerator table on a frame, keys pressed through the toolkit's input path.
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "gui/util/gui_util_accel.h"
#include "support/alloc_arrayrecorder.h"
#include "support/alloc_hooks.h"
#include "support/test_focus.h"
#include "support/test_pump.h"

namespace {
using AccelArray = kvx_CUtilArray<wxAcceleratorEntry>;

struct Entry {
  int flags;
  int keyCode;
  int cmdId;
};
bool operator==(const Entry& a, const Entry& b) {
  return a.flags == b.flags && a.keyCode == b.keyCode && a.cmdId == b.cmdId;
}
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "{flags " << e.flags << ", key " << e.keyCode << ", cmd " << e.cmdId << "}";
}

// The standard table by the numbers tools rely on; key codes by today's symbols.
const std::vector<Entry> kStdTable = {
    {wxACCEL_NORMAL, WXK_DELETE, 22},
    {wxACCEL_CTRL, 'Y', 11},
    {wxACCEL_SHIFT, WXK_DELETE, 11},
    {wxACCEL_CTRL, 'C', 12},
    {wxACCEL_CTRL, WXK_INSERT, 12},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', 13},
    {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_INSERT, 13},
    {wxACCEL_CTRL, 'X', 14},
    {wxACCEL_CTRL, WXK_DELETE, 14},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'X', 15},
    {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_DELETE, 15},
    {wxACCEL_CTRL, 'V', 17},
    {wxACCEL_SHIFT, WXK_INSERT, 17},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'V', 18},
    {wxACCEL_CTRL, 'N', 20},
    {wxACCEL_CTRL | wxACCEL_ALT, 'N', 21},
    {wxACCEL_NORMAL, WXK_F2, 23},
};

// A tool's own entries, put in before the standard ones.
const std::vector<Entry> kToolEntries = {
    {wxACCEL_ALT, 'Q', 900}, {wxACCEL_ALT, 'W', 901}, {wxACCEL_ALT, 'E', 902}};

std::vector<Entry> EntriesOf(const AccelArray& accels) {
  std::vector<Entry> entries;
  for (int i = 0; i < accels.GetCount(); ++i) {
    entries.push_back({accels[i].GetFlags(), accels[i].GetKeyCode(), accels[i].GetCommand()});
  }
  return entries;
}

int EntriesWithMenuItem(const AccelArray& accels) {
  int withItem = 0;
  for (int i = 0; i < accels.GetCount(); ++i) withItem += accels[i].GetMenuItem() != nullptr;
  return withItem;
}

// What the array must hold: `prefix`, then the standard table `times` times.
std::vector<Entry> Expected(const std::vector<Entry>& prefix, int times) {
  std::vector<Entry> entries = prefix;
  for (int i = 0; i < times; ++i) entries.insert(entries.end(), kStdTable.begin(), kStdTable.end());
  return entries;
}

// An array holding `prefix` with the given capacity.
void Fill(AccelArray& accels, const std::vector<Entry>& prefix, int capacity) {
  accels.SetCapacity(capacity);
  for (const Entry& e : prefix) accels.Append(wxAcceleratorEntry(e.flags, e.keyCode, e.cmdId));
}

struct AppendCase {
  const char* name;
  std::vector<Entry> prefix;
  int capacity;
  int calls;
  std::vector<std::size_t> growths;  // the capacities the array grows through
  int finalCapacity;
};
void PrintTo(const AppendCase& c, std::ostream* out) {
  *out << c.name;
}

class AppendStdAccelTest : public ::testing::TestWithParam<AppendCase> {};
}  // namespace

TEST(CmdId, NumbersSharedWithTheTools) {
  struct Named {
    const char* name;
    int value;
    int expected;
  };
  const Named ids[] = {
      {"CmdIdEdit", CmdIdEdit, 9},
      {"CmdIdClearClipboard", CmdIdClearClipboard, 11},
      {"CmdIdCopy", CmdIdCopy, 12},
      {"CmdIdCopyAdd", CmdIdCopyAdd, 13},
      {"CmdIdCut", CmdIdCut, 14},
      {"CmdIdCutAdd", CmdIdCutAdd, 15},
      {"CmdIdPasteAbove", CmdIdPasteAbove, 17},
      {"CmdIdPasteBelow", CmdIdPasteBelow, 18},
      {"CmdIdNewAbove", CmdIdNewAbove, 20},
      {"CmdIdNewBelow", CmdIdNewBelow, 21},
      {"CmdIdDelete", CmdIdDelete, 22},
      {"CmdIdRename", CmdIdRename, 23},
  };
  for (const Named& id : ids) EXPECT_EQ(id.value, id.expected) << id.name;
}

TEST_P(AppendStdAccelTest, AppendsTheTableBehindTheOldEntriesThroughTheArrayHooks) {
  const AppendCase& c = GetParam();
  kvx_CTestAllocHooks counts;
  {
    AccelArray accels;
    Fill(accels, c.prefix, c.capacity);
    const long singleNews = counts.GetNewCount();
    void* const oldBlock = accels.GetBlock();
    kvx_CTestArrayRecorder hooks;

    for (int i = 0; i < c.calls; ++i) kvx_CGuiUtilAccel::AppendStdAccel(accels);

    EXPECT_EQ(EntriesOf(accels), Expected(c.prefix, c.calls));
    EXPECT_EQ(EntriesWithMenuItem(accels), 0);
    EXPECT_EQ(accels.GetCapacity(), c.finalCapacity);
    EXPECT_EQ(hooks.GetCapacities(sizeof(wxAcceleratorEntry)), c.growths);
    // Each growth hands the block before it to the free hook, the first one too when null.
    std::vector<void*> expectedFrees;
    if (!c.growths.empty()) expectedFrees.push_back(oldBlock);
    for (std::size_t i = 0; i + 1 < hooks.GetBlocks().size(); ++i) {
      expectedFrees.push_back(hooks.GetBlocks()[i]);
    }
    EXPECT_EQ(hooks.GetFrees(), expectedFrees);
    if (c.growths.empty()) {
      EXPECT_EQ(accels.GetBlock(), oldBlock);
    } else {
      ASSERT_FALSE(hooks.GetBlocks().empty());
      EXPECT_EQ(accels.GetBlock(), hooks.GetBlocks().back());
    }
    EXPECT_EQ(counts.GetNewCount(), singleNews) << "a block that is not the array's";
  }
  EXPECT_EQ(counts.GetLiveCount(), 0u);
  EXPECT_EQ(counts.GetMismatchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, AppendStdAccelTest,
    ::testing::Values(AppendCase{"Empty", {}, 0, 1, {1, 2, 4, 8, 16, 32}, 32},
                      AppendCase{"ThreeOfThree", kToolEntries, 3, 1, {6, 12, 24}, 24},
                      AppendCase{"RoomEnough", {kToolEntries[0], kToolEntries[1]}, 19, 1, {}, 19},
                      AppendCase{"LargeCapacity", kToolEntries, 64, 1, {}, 64},
                      AppendCase{"Twice", {}, 0, 2, {1, 2, 4, 8, 16, 32, 64}, 64}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// A growth that fails at the k-th step leaves the array as the step before left it: the old
// block, capacity and count, and the entries appended before.
TEST(AppendStdAccelFailure, RefusedGrowthLeavesTheArrayAsBeforeThatGrowth) {
  struct FailCase {
    const char* name;
    std::vector<Entry> prefix;
    int capacity;
    int refusedGrowth;
  };
  const FailCase cases[] = {
      {"Empty", {}, 0, 1},           {"Empty", {}, 0, 2},           {"Empty", {}, 0, 3},
      {"Empty", {}, 0, 4},           {"Empty", {}, 0, 5},           {"Empty", {}, 0, 6},
      {"Three", kToolEntries, 3, 1}, {"Three", kToolEntries, 3, 2}, {"Three", kToolEntries, 3, 3},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", growth " + std::to_string(c.refusedGrowth));
    kvx_CTestAllocHooks counts;
    {
      AccelArray accels;
      Fill(accels, c.prefix, c.capacity);
      void* const firstBlock = accels.GetBlock();
      kvx_CTestArrayRecorder hooks;
      hooks.RefuseAt(c.refusedGrowth);

      try {
        kvx_CGuiUtilAccel::AppendStdAccel(accels);
        ADD_FAILURE() << "the refused growth did not pass to the caller";
      } catch (const kvx_CTestArrayRefused& refused) {
        EXPECT_EQ(refused.request, c.refusedGrowth);
      }

      // Growth happens on a full array, so the count is the capacity before the step.
      const std::vector<std::size_t> growths = hooks.GetCapacities(sizeof(wxAcceleratorEntry));
      const int before =
          c.refusedGrowth == 1 ? c.capacity : static_cast<int>(growths[c.refusedGrowth - 2]);
      EXPECT_EQ(accels.GetCapacity(), before);
      EXPECT_EQ(accels.GetCount(), before);
      EXPECT_EQ(accels.GetBlock(), c.refusedGrowth == 1 ? firstBlock : hooks.GetBlocks().back());
      std::vector<Entry> expected = c.prefix;
      expected.insert(expected.end(), kStdTable.begin(),
                      kStdTable.begin() + (before - static_cast<int>(c.prefix.size())));
      EXPECT_EQ(EntriesOf(accels), expected);
      EXPECT_EQ(hooks.GetFrees().size(), static_cast<std::size_t>(c.refusedGrowth - 1));
    }
    EXPECT_EQ(counts.GetLiveCount(), 0u);
    EXPECT_EQ(counts.GetMismatchCount(), 0);
  }
}

namespace {
// The entries as a tool uses them: an accelerator table on a frame, keys sent by XTest into
// the focused text control of the active frame.
class AccelKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvx_CGuiUtilAccel::AppendStdAccel(accels);
    frame = new wxFrame(nullptr, wxID_ANY, "accelerators", wxPoint(40, 40), wxSize(320, 200));
    text = new wxTextCtrl(frame, wxID_ANY, "some text", wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_RICH2);
    frame->SetAcceleratorTable(wxAcceleratorTable(accels.GetCount(), accels.GetBlock()));
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    ASSERT_TRUE(kvx_TestFocus(text));
  }
  void TearDown() override {
    frame->Destroy();
    kvx_TestPumpPending();
  }

  // The command events one key press gives.
  std::vector<int> Press(int keyCode, int modifiers) {
    commands.clear();
    wxUIActionSimulator().Char(keyCode, modifiers);
    kvx_TestPumpUntil([this] { return !commands.empty(); }, 3000);
    kvx_TestPumpPending();
    return commands;
  }

  AccelArray accels;
  wxFrame* frame = nullptr;
  wxTextCtrl* text = nullptr;
  std::vector<int> commands;
};
}  // namespace

TEST_F(AccelKeysTest, EveryStandardKeyGivesItsCommand) {
  struct Key {
    const char* name;
    int keyCode;
    int modifiers;
    int cmdId;
  };
  // The special keys first: their codes are the ones that moved between toolkit versions.
  const Key keys[] = {
      {"Ctrl+Insert", WXK_INSERT, wxMOD_CONTROL, 12},
      {"Shift+Delete", WXK_DELETE, wxMOD_SHIFT, 11},
      {"Ctrl+Delete", WXK_DELETE, wxMOD_CONTROL, 14},
      {"Delete", WXK_DELETE, wxMOD_NONE, 22},
      {"F2", WXK_F2, wxMOD_NONE, 23},
      {"Ctrl+Shift+Insert", WXK_INSERT, wxMOD_CONTROL | wxMOD_SHIFT, 13},
      {"Ctrl+Shift+Delete", WXK_DELETE, wxMOD_CONTROL | wxMOD_SHIFT, 15},
      {"Shift+Insert", WXK_INSERT, wxMOD_SHIFT, 17},
      {"Ctrl+Y", 'Y', wxMOD_CONTROL, 11},
      {"Ctrl+C", 'C', wxMOD_CONTROL, 12},
      {"Ctrl+Shift+C", 'C', wxMOD_CONTROL | wxMOD_SHIFT, 13},
      {"Ctrl+X", 'X', wxMOD_CONTROL, 14},
      {"Ctrl+Shift+X", 'X', wxMOD_CONTROL | wxMOD_SHIFT, 15},
      {"Ctrl+V", 'V', wxMOD_CONTROL, 17},
      {"Ctrl+Shift+V", 'V', wxMOD_CONTROL | wxMOD_SHIFT, 18},
      {"Ctrl+N", 'N', wxMOD_CONTROL, 20},
      {"Ctrl+Alt+N", 'N', wxMOD_CONTROL | wxMOD_ALT, 21},
  };
  for (const Key& key : keys) {
    EXPECT_EQ(Press(key.keyCode, key.modifiers), std::vector<int>{key.cmdId}) << key.name;
  }
  // The accelerators took the keys: none reached the text control.
  EXPECT_EQ(text->GetValue(), "some text");
}
