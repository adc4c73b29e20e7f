// The product's operations with each allocation failing in turn: string fields by path, the
// chunk text control's soft load and stores, the context menu's groups and the message box.
// A failed run leaves its inputs as they were and gives every block back.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_ctxmenu.h"
#include "gui/util/gui_util_ryxdata.h"
#include "gui/util/gui_util_stddlg.h"
#include "ryx_textctrl_fixture.h"
#include "support/alloc_chunkedit.h"
#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "support/test_env.h"
#include "util/ryx/util_ryxaccesstree.h"

namespace {

// ---- string fields by path ---------------------------------------------------------------------

std::string RyxDataText() {
  std::string text =
      "name = \"plain\";\n"
      "two = \"a\", \"b\";\n"
      "material {\n"
      "  color = \"red\";\n"
      "  layer { id = \"\xE5\xB1\xA4\"; }\n"
      "}\n"
      "big {\n";
  // Enough entries for a name index, and one more grows it.
  for (int i = 0; i < 32; ++i) text += "  e" + std::to_string(i) + " = \"v\";\n";
  return text + "}\n";
}

// The one string at path, read without allocating or reporting; "" when there is none.
std::string StrAt(kvx_CUtilRyxChunk& chunk, const char* path) {
  kvx_CUtilRyxChunk* holder = nullptr;
  int index = -1;
  if (!kvx_CUtilRyxAccessTree::FindEntry(&chunk, path, holder, index)) return "";
  const kvx_CUtilRyxField* field = holder->GetField(index);
  return field && field->IsSingleStr() ? std::string(field->GetStrView(0)) : "";
}

enum class DataOp { HasStr, GetStr, SetStr };

struct DataCase {
  const char* name;
  DataOp op;
  const char* path;
  const char* result;  // HasStr: "1" or "0"; GetStr: the string; SetStr: the value set
  bool changes;
  bool allocates;  // plain searches need nothing; a string given back, a report and what is made
                   // take blocks
};

TEST(AllocFailureGui, RyxDataChangesTheChunkWholeOrNotAtAll) {
  const DataCase cases[] = {
      {"HasStr", DataOp::HasStr, "material/layer/id", "1", false, false},
      {"HasStrOfMissing", DataOp::HasStr, "material/missing", "0", false, false},
      {"HasStrInLargeChunk", DataOp::HasStr, "big/e31", "1", false, false},
      {"HasStrOfChunkReported", DataOp::HasStr, "material", "0", false, true},
      {"GetStr", DataOp::GetStr, "material/color", "red", false, true},
      {"GetStrInLargeChunk", DataOp::GetStr, "big/e31", "v", false, true},
      {"GetStrOfTwoStringsWarns", DataOp::GetStr, "two", "", false, true},
      {"SetStrOfExistingField", DataOp::SetStr, "material/color", "a longer blue", true, true},
      {"SetStrMakesField", DataOp::SetStr, "material/new", "fresh", true, true},
      {"SetStrMakesChunksAndField", DataOp::SetStr, "material/a/b/c", "deep", true, true},
      {"SetStrMakesFieldInLargeChunk", DataOp::SetStr, "big/new", "fresh", true, true},
      {"SetStrMakesChunksInLargeChunk", DataOp::SetStr, "big/sub/f", "fresh", true, true},
      {"SetStrThroughFieldReported", DataOp::SetStr, "name/x", "never", false, true},
  };
  for (const DataCase& c : cases) {
    std::string got;
    // Made before the runs: what the caller holds takes none of their allocations.
    const kvx_CUtilStr info("caller-info");
    const kvx_CUtilStr path(c.path);
    const kvx_CUtilStr value(c.result);
    const kvx_CTestChunkEdit edit{
        c.name,
        [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
          switch (c.op) {
            case DataOp::HasStr:
              got = kvx_CGuiUtilRyxData::HasStr(handler, info, &chunk, path) ? "1" : "0";
              break;
            case DataOp::GetStr:
              got = kvx_CGuiUtilRyxData::GetStr(handler, info, &chunk, path).GetView();
              break;
            case DataOp::SetStr:
              kvx_CGuiUtilRyxData::SetStr(handler, info, &chunk, path, value);
              got = StrAt(chunk, c.path);
              break;
          }
        },
        c.changes};
    const long failures = kvx_TestChunkEditAllOrNothing(RyxDataText(), edit);
    EXPECT_EQ(got, c.op == DataOp::SetStr && !c.changes ? "" : c.result) << c.name;
    EXPECT_EQ(failures > 0, c.allocates) << c.name;
  }
}

// ---- the chunk text control --------------------------------------------------------------------

// The widget as the test left it, compared after each failed run.
class AllocFailureTextCtrl : public RyxTextCtrlTest {
 protected:
  void Prepare(const char* text, long x, long y) {
    ctrl->ChangeValue(wxString::FromUTF8(text));
    ctrl->MarkDirty();
    caretBefore = ctrl->XYToPosition(x, y);
    ASSERT_GE(caretBefore, 0);
    ctrl->SetInsertionPoint(caretBefore);
    before = ctrl->GetValue();
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(ctrl->GetValue(), before);
    EXPECT_EQ(ctrl->GetInsertionPoint(), caretBefore);
    EXPECT_TRUE(ctrl->IsModified());
  }

  wxString before;
  long caretBefore = 0;
};

TEST_F(AllocFailureTextCtrl, LoadSoftFailingLeavesTheWidgetAndKeepsTheCaretOnSuccess) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> sample = kvx_TestRyxSample();
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> sampleBefore = sample->CalcCopy();
  Prepare("kept = 1;\nold = 2;\n", 3, 1);
  kvx_CTestAllocHooks hooks;
  const long failures = kvx_TestEachAllocFailure(
      hooks, [&] { ctrl->LoadSoft(sample.Get()); }, [&] { ExpectUnchanged(); });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_TRUE(sample->IsEqual(*sampleBefore));
  EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(ctrl->GetValue()).GetView(),
            kvx_TestRyxTextOf(sample.Get()));
  EXPECT_FALSE(ctrl->IsModified());
  EXPECT_EQ(ctrl->GetInsertionPoint(), ctrl->XYToPosition(3, 1));
}

struct StoreCase {
  const char* name;
  const char* text;
  bool silent;  // StoreSilent, else StoreWith a handler
  bool reads;   // the text reads without error
};

TEST_F(AllocFailureTextCtrl, StoresFailingLeaveTheWidgetAndGiveNoChunk) {
  const StoreCase cases[] = {
      {"StoreWith", "fresh = \"x\\xFF\", 1, 2.5;\nsub {\n  y = ;\n}\n", false, true},
      {"StoreWithBrokenText", "a = 1;\nb = @;\n", false, false},
      {"StoreSilent", "fresh = \"\xC3\xA9\";\nsub { deeper { z = -1; } }\n", true, true},
      {"StoreSilentBrokenText", "a = \"open;\n", true, false},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.text, 1, 0);
    kvx_CUtilPtr<kvx_CUtilRyxChunk> stored;
    std::size_t reports = 0;
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks,
        [&] {
          if (c.silent) {
            stored = ctrl->StoreSilent();
            return;
          }
          const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
          stored = ctrl->StoreWith(handler.Get());
          reports = handler->GetRecords().size();
        },
        [&] {
          EXPECT_FALSE(stored);
          ExpectUnchanged();
        });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    ExpectUnchanged();
    EXPECT_EQ(static_cast<bool>(stored), c.reads);
    if (c.reads) {
      EXPECT_TRUE(stored->IsEqual(*kvx_TestRyxRead(c.text)));
    }
    if (!c.silent) {
      EXPECT_EQ(reports, c.reads ? 0u : 1u);
    }
  }
}

// ---- the context menu's groups -----------------------------------------------------------------

std::vector<int> IdsOf(const wxMenu& menu) {
  std::vector<int> ids;
  for (const wxMenuItem* item : menu.GetMenuItems()) ids.push_back(item->GetId());
  return ids;
}

TEST(AllocFailureGui, MenuGroupFailingKeepsOnlyTheItemsAppendedBeforeIt) {
  const struct {
    const char* name;
    void (*append)(kvx_CGuiInterfEnv*, wxMenu*);
  } groups[] = {
      {"AppendEdit", kvx_CGuiUtilCtxMenu::AppendEdit},
      {"AppendRename", kvx_CGuiUtilCtxMenu::AppendRename},
      {"AppendListBasic", kvx_CGuiUtilCtxMenu::AppendListBasic},
      {"AppendListBasicAdd", kvx_CGuiUtilCtxMenu::AppendListBasicAdd},
      {"AppendListNew", kvx_CGuiUtilCtxMenu::AppendListNew},
  };
  for (const auto& group : groups) {
    SCOPED_TRACE(group.name);
    kvx_CTestEnv env;
    wxMenu menu;
    menu.Append(wxID_HIGHEST + 1, "the tool's own");
    const std::vector<int> own = IdsOf(menu);
    wxMenu reference;
    group.append(&env, &reference);
    const std::vector<int> groupIds = IdsOf(reference);
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks, [&] { group.append(&env, &menu); },
        [&] {
          // Each item goes in whole, and those before the failure stay: the menu holds its own
          // items and the start of the group.
          const std::vector<int> ids = IdsOf(menu);
          ASSERT_GE(ids.size(), own.size());
          ASSERT_LT(ids.size(), own.size() + groupIds.size());
          EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + own.size()), own);
          EXPECT_EQ(
              std::vector<int>(ids.begin() + own.size(), ids.end()),
              std::vector<int>(groupIds.begin(), groupIds.begin() + (ids.size() - own.size())));
          // The next run starts from the menu as it was.
          while (menu.GetMenuItemCount() > own.size()) {
            menu.Destroy(menu.GetMenuItems().GetLast()->GetData());
          }
        });
    // One block for each item: its label's key; the toolkit's items take none.
    EXPECT_EQ(failures, static_cast<long>(groupIds.size()));
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    std::vector<int> expected = own;
    expected.insert(expected.end(), groupIds.begin(), groupIds.end());
    EXPECT_EQ(IdsOf(menu), expected);
  }
}

// ---- the message box ---------------------------------------------------------------------------

TEST(AllocFailureGui, MsgDlgFailingLeavesItsStringsAndGivesEveryBlockBack) {
  const kvx_CUtilStr caption("Question \xC3\xA9");
  const kvx_CUtilStr message("Save the changes to \"scene\"?\n\xF0\x9F\x98\x80");
  int result = 0;
  int shown = 0;
  kvx_CTestAllocHooks hooks;
  const long failures = kvx_TestEachAllocFailure(
      hooks,
      [&] {
        result = 0;
        // The box comes up only when no allocation before it failed.
        wxTEST_DIALOG(result = kvx_CGuiUtilStdDlg::DoMsgDlg(nullptr, caption, message, wxYES_NO),
                      wxExpectModal<wxMessageDialog>(wxID_YES).Optional());
        ++shown;
      },
      [&] { EXPECT_EQ(result, 0); });
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(result, wxID_YES);
  EXPECT_EQ(caption.GetView(), "Question \xC3\xA9");
  EXPECT_EQ(message.GetView(), "Save the changes to \"scene\"?\n\xF0\x9F\x98\x80");
  EXPECT_EQ(shown, 1);
  // The conversions go to the toolkit's strings and the box lives on the stack: nothing there
  // for the hooks to fail.
  EXPECT_EQ(failures, 0);
}

}  // namespace
