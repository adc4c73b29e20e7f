// The chunk text control and the lines its widget shows: text pasted with any of the widget's
// line ends, and chunks whose strings hold them, give places on the line and column where the
// widget has them.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "ryx_textctrl_fixture.h"
#include "support/test_casename.h"
#include "util/msg/util_msg.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_textstreampos.h"

namespace {

const char kParagraphSeparator[] = "\xE2\x80\xA9";  // ends a line of the widget
const char kLineSeparator[] = "\xE2\x80\xA8";       // breaks the line on screen only
const char kNextLine[] = "\xC2\x85";                // a character like any other there

wxString WxOfUtf8(const std::string& utf8) {
  return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStr(utf8));
}

// A literal that spells every byte of value as \xHH, so that a text made with it says nothing
// of how the writer writes the value.
std::string HexLiteral(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string literal = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    literal += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return literal + "\"";
}

class RyxTextCtrlLineEndsTest : public RyxTextCtrlTest {
 protected:
  void SetUp() override {
    RyxTextCtrlTest::SetUp();
    env.SetText("dlg_ryxtext_syntaxerror_title", "Syntax error");
    env.SetText("dlg_ryxtext_syntaxerror_text", "[errortext]");
  }
  void TearDown() override {
    if (wxTheClipboard->Open()) {
      wxTheClipboard->Clear();
      wxTheClipboard->Close();
    }
    RyxTextCtrlTest::TearDown();
  }

  // Puts text into the empty widget as a user pastes it, through the clipboard.
  void Paste(const std::string& utf8) {
    ctrl->ChangeValue(wxString());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(WxOfUtf8(utf8)));
    wxTheClipboard->Close();
    ctrl->Paste();
    ASSERT_TRUE(kvx_TestPumpUntil([this] { return !ctrl->IsEmpty(); }));
    ctrl->MarkDirty();
  }

  // The widget's line and column (from 0) of a position.
  std::pair<long, long> LineColOf(long pos) const {
    long x = -1;
    long y = -1;
    EXPECT_TRUE(ctrl->PositionToXY(pos, &x, &y)) << pos;
    return {y, x};
  }

  // The widget's position of the first `what` in its text.
  long PositionOf(const std::string& what) const {
    const int found = ctrl->GetValue().Find(WxOfUtf8(what));
    EXPECT_NE(found, wxNOT_FOUND) << what;
    return found;
  }

  // The place (from 1) of the reader's error in the widget's text.
  std::pair<long, long> ErrorPlace() const {
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_FALSE(ctrl->StoreWith(handler.Get()));
    if (handler->GetRecords().empty()) return {0, 0};
    kvx_CUtilStrBuf item;
    kvx_CUtilMsg::GetInfoFrom(item, handler->GetRecords()[0].msg.GetInfo().GetChars(), 0);
    kvx_CUtilTextStreamPos pos;
    kvx_CUtilTextStreamPos::ParseStd(pos, item.GetStr());
    return {pos.line, pos.col};
  }

  // StoreCheck answered No: the caret it leaves.
  long CaretOfStoreCheck() {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out = kvx_TestRyxRead("old = 1;\n");
    kvx_CUtilRyxChunk* const old = out.Get();
    ctrl->SetInsertionPoint(0);
    wxTEST_DIALOG(EXPECT_FALSE(ctrl->StoreCheck(out)), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(out.Get(), old);
    return ctrl->GetInsertionPoint();
  }
};

// Pasted text with an error; the caret must go in front of `at`, the first of it in the text.
struct PastedText {
  const char* name;
  std::string text;
  const char* at;
};

class RyxTextCtrlPastedTest : public RyxTextCtrlLineEndsTest,
                              public ::testing::WithParamInterface<PastedText> {};

TEST_P(RyxTextCtrlPastedTest, StoreCheckPutsTheCaretOnTheErrorWhereTheWidgetShowsIt) {
  const PastedText& c = GetParam();
  Paste(c.text);
  ASSERT_EQ(ctrl->GetValue(), WxOfUtf8(c.text)) << "pasted as it is";
  const long expected = PositionOf(c.at);
  const std::pair<long, long> lineCol = LineColOf(expected);
  EXPECT_EQ(ErrorPlace(), std::make_pair(lineCol.first + 1, lineCol.second + 1));
  EXPECT_EQ(CaretOfStoreCheck(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RyxTextCtrlPastedTest,
    ::testing::Values(
        PastedText{"CrOnly", "a = 1;\rb = 2;\r  c = @;\r", "@"},
        PastedText{"CrLf", "a = 1;\r\nb = 2;\r\n  c = @;\r\n", "@"},
        PastedText{"ParagraphSeparators",
                   std::string("a = 1;") + kParagraphSeparator + "b = 2;" + kParagraphSeparator +
                       "  c = @;" + kParagraphSeparator,
                   "@"},
        PastedText{
            "Mixed",
            std::string("a = 1;\r\nb = 2;\rc = 3;") + kParagraphSeparator + "d {\n\r  e = @;\r}\r",
            "@"},
        PastedText{"CrOnlyAfterAComment", "// pasted\ra = 1;\rb = @;\r", "@"},
        PastedText{"CommentEndingAtAParagraphSeparator",
                   std::string("a = 1; // one") + kParagraphSeparator + "b = @;", "@"},
        PastedText{"CommentHoldingLineAndNextLineSeparators",
                   std::string("// ") + kLineSeparator + kNextLine + "\r\na = 1; b = @;", "@"},
        PastedText{"AfterLineAndNextLineSeparatorsInAString",
                   std::string("a = 1;\rs = \"") + kLineSeparator + "x" + kNextLine + "\", @;\r",
                   "@"},
        PastedText{"UnclosedStringToTheEndAfterCr", "a = 1;\rb = \"open;\rc = 3;\r", "\"open"},
        PastedText{"StringAcrossCrThenAStrayWord", "a = 1;\rb = \"open;\rc = \"x\";\r", "x\";"},
        PastedText{"AfterACrInAString", "a = 1;\nb = \"x\ry\", @;\n", "@"},
        PastedText{"AfterAParagraphSeparatorInAString",
                   std::string("a = 1;\rb = \"x") + kParagraphSeparator + "y\", @;\rc = 3;\r",
                   "@"}),
    kvx_CTestCaseName());

// Chunks whose strings hold one of the widget's line ends or separators: the loaded text has a
// line an entry, and jumping to an entry of the file the chunk came from lands on it.
class RyxTextCtrlLoadedTest
    : public RyxTextCtrlLineEndsTest,
      public ::testing::WithParamInterface<std::pair<const char*, std::string>> {
 protected:
  void SetUp() override {
    RyxTextCtrlLineEndsTest::SetUp();
    const std::string literal = HexLiteral("x" + GetParam().second + "y");
    // The file's own layout differs from the writer's.
    fileChunk = kvx_TestRyxRead(
        "// scene\n\nfirst = " + literal + ";\n\nsub {\n      inner = " + literal + ", " + literal +
            ";\n   in_sub = 1;\n}\n  last = " + literal + ";\n     after = 2;\n",
        kvx_CUtilStr("scene.ryx"));
    ASSERT_TRUE(fileChunk);
    ctrl->Load(fileChunk.Get());
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> fileChunk;
};

TEST_P(RyxTextCtrlLoadedTest, LoadShowsALineAnEntry) {
  const std::string text = kvx_TestRyxTextOf(fileChunk.Get());
  EXPECT_EQ(ctrl->GetNumberOfLines(), 1 + std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(LineColOf(PositionOf("after = ")), std::make_pair(6L, 0L));
}

TEST_P(RyxTextCtrlLoadedTest, DepJumpToInfoLandsOnTheEntryWhereTheWidgetShowsIt) {
  const kvx_CUtilRyxChunk* sub = fileChunk->FindChunk("sub");
  ASSERT_NE(sub, nullptr);
  const std::pair<kvx_CUtilStr, std::string> targets[] = {
      {sub->CalcInfo(sub->FindIndex("in_sub")), "in_sub = "},
      {fileChunk->CalcInfo(fileChunk->FindIndex("after")), "after = "},
      {kvx_CUtilStr("sub/inner"), "inner = "}};
  for (const auto& [info, name] : targets) {
    ctrl->SetInsertionPoint(0);
    EXPECT_TRUE(ctrl->DepJumpToInfo(fileChunk.Get(), info));
    const long expected = PositionOf(name);
    EXPECT_EQ(ctrl->GetInsertionPoint(), expected) << info.GetChars();
    EXPECT_EQ(LineColOf(ctrl->GetInsertionPoint()), LineColOf(expected)) << info.GetChars();
  }
}

TEST_P(RyxTextCtrlLoadedTest, AnErrorTypedAfterTheStringsIsFoundWhereTheWidgetShowsIt) {
  ctrl->SetInsertionPoint(PositionOf("after = ") + 8);
  ctrl->WriteText("@");
  ctrl->MarkDirty();
  const long expected = PositionOf("@");
  const std::pair<long, long> lineCol = LineColOf(expected);
  EXPECT_EQ(ErrorPlace(), std::make_pair(lineCol.first + 1, lineCol.second + 1));
  EXPECT_EQ(CaretOfStoreCheck(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, RyxTextCtrlLoadedTest,
    ::testing::Values(std::make_pair("ParagraphSeparator", std::string(kParagraphSeparator)),
                      std::make_pair("LineSeparator", std::string(kLineSeparator)),
                      std::make_pair("NextLine", std::string(kNextLine)),
                      std::make_pair("Cr", std::string("\r")),
                      std::make_pair("CrLf", std::string("\r\n")),
                      std::make_pair("All", std::string("\r") + kParagraphSeparator +
                                                kLineSeparator + "\n" + kNextLine + "\r")),
    [](const ::testing::TestParamInfo<std::pair<const char*, std::string>>& info) {
      return info.param.first;
    });

}  // namespace
