// The chunk frame example driven as a user drives it: real keys into the text and the menu's
// shortcut, the syntax-error box answered by an expectation.
#include "support/test_dialog.h"

#include <wx/app.h>
// The example is a whole program; its application macro would make a second main here.
#undef wxIMPLEMENT_APP
#define wxIMPLEMENT_APP(app) static_assert(true, "")
#include "chunk_frame.cpp"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "support/test_focus.h"
#include "support/test_pump.h"

namespace {
class ChunkFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new ChunkFrame(&env, SampleChunk().Get(), "sample.ryx");
    frame->Show();
    text = frame->GetTextCtrl();
  }
  void TearDown() override {
    frame->Destroy();
    kvx_TestPumpPending();
  }

  static wxString TextOf(kvx_CUtilRyxChunk* chunk) {
    return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilRyxWork::CalcText(chunk));
  }

  kvx_CGuiInterfEnvStd env;
  ChunkFrame* frame = nullptr;
  kvx_CGuiUtilRyxTextCtrl* text = nullptr;
};

TEST_F(ChunkFrameTest, ShowsTheChunkUnderAPlainTitle) {
  ASSERT_TRUE(frame->GetChunk());
  EXPECT_EQ(frame->GetChunk()->GetCount(), 3);
  EXPECT_EQ(text->GetValue(), TextOf(frame->GetChunk()));
  EXPECT_EQ(frame->GetTitle(), "sample.ryx");
}

TEST_F(ChunkFrameTest, TypingMarksTheTitleAndCtrlSStoresTheText) {
  ASSERT_TRUE(kvx_TestFocus(text));
  text->SetInsertionPointEnd();
  wxUIActionSimulator simulator;
  simulator.Text("tag = 7;");
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return text->GetValue().EndsWith("tag = 7;"); }));
  EXPECT_EQ(frame->GetTitle(), "sample.ryx*");

  kvx_CUtilRyxChunk* const before = frame->GetChunk();
  simulator.Char('S', wxMOD_CONTROL);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetChunk() != before; }));
  ASSERT_EQ(frame->GetChunk()->GetCount(), 4);
  EXPECT_EQ(frame->GetChunk()->GetName(3), "tag");
  EXPECT_EQ(frame->GetTitle(), "sample.ryx");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Stored 4 entries");
  EXPECT_EQ(text->GetValue(), TextOf(frame->GetChunk()));
}

// Whatever the user answers, broken text never replaces the chunk; No sends the user back to
// the caret on the error, Yes keeps the old data and the edited text alike.
TEST_F(ChunkFrameTest, ASyntaxErrorKeepsTheChunkWhateverTheAnswer) {
  kvx_CUtilRyxChunk* const before = frame->GetChunk();
  const wxString broken = TextOf(before) + "oops {";
  text->SetValue(broken);
  ASSERT_EQ(frame->GetTitle(), "sample.ryx*");

  const struct {
    int answer;
    const char* status;
  } kCases[] = {
      {wxID_NO, "Correct the text and store again"},
      {wxID_YES, "The text has an error; the data is as it was before the edit"},
  };
  for (const auto& c : kCases) {
    text->SetInsertionPoint(0);
    long caretLine = -1;
    bool stored = true;
    wxTEST_DIALOG(stored = frame->Store(), ExpectDialogTitled("Syntax error", [&](wxDialog*) {
                    long col = 0;
                    text->PositionToXY(text->GetInsertionPoint(), &col, &caretLine);
                    return c.answer;
                  }));
    EXPECT_FALSE(stored) << c.answer;
    EXPECT_EQ(frame->GetChunk(), before) << c.answer;
    // The chunk that is not closed ends the text: the error is on its last line.
    EXPECT_EQ(caretLine, text->GetNumberOfLines() - 1) << c.answer;
    EXPECT_EQ(text->GetValue(), broken) << c.answer;
    EXPECT_EQ(frame->GetTitle(), "sample.ryx*") << c.answer;
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), c.status) << c.answer;
  }
}
}  // namespace
