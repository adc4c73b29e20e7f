// The chunk text control: loading a chunk into the widget.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "ryx_textctrl_fixture.h"
#include "support/test_casename.h"

namespace {

// Checks that a load makes the widget show the writer's text for a chunk, in the environment's
// style, without telling the notification object. The tests share the control, the recording
// environment and the notification counter of the base fixture, plus a sample chunk built anew for
// each test. Failures are armed in the environment or its stream source, and the moment the text
// is replaced divides them: one before it must keep the old text, caret and modified flag, one
// after it leaves the new text in place. In both cases the next edit must notify again.
class RyxTextCtrlLoadTest : public RyxTextCtrlTest {
 protected:
  void SetUp() override {
    RyxTextCtrlTest::SetUp();
    sample = kvx_TestRyxSample();
  }

  wxString Text() const { return ctrl->GetValue(); }
  // Goes through the engine string because a wxString built straight from a char pointer would be
  // converted by the current locale, not as UTF-8.
  static wxString WxText(const std::string& utf8) {
    return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStr(utf8));
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> sample;
};

TEST_F(RyxTextCtrlLoadTest, ShowsTheWritersTextStyledWithoutNotifyingAndUnmodified) {
  // The edit and the dirty mark give the load something to undo. The edit itself notifies, so the
  // counter is zeroed before the load.
  ctrl->WriteText("user edit");
  ctrl->MarkDirty();
  notified = 0;
  env.ClearCalls();
  ctrl->Load(sample.Get());
  EXPECT_EQ(Text(), WxText(kvx_TestRyxTextOf(sample.Get())));
  EXPECT_FALSE(ctrl->IsModified());
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(parentTextEvents, 0);
  // One scratch stream, no handler, no name or mode; then the style for the new text.
  const std::vector<kvx_CTestEnvCall> expected = {{"GetStreamSource", {}}, {"GetTextAttr", {}}};
  EXPECT_EQ(env.GetCalls(), expected);
  const std::vector<kvx_CTestStreamCall>& streams = env.GetTestStreamSource().GetCalls();
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].handler, nullptr);
  EXPECT_EQ(streams[0].name, "");
  EXPECT_EQ(streams[0].mode, "");
  wxTextAttr expectedAttr;
  // This is a call to the environment too, so it has to come after the recorded calls were
  // compared.
  env.GetTextAttr(expectedAttr);
  // The first, a middle and the last character stand for the whole text. The last one is at
  // GetLastPosition() - 1, since the last position itself lies behind it.
  for (const long pos : {0L, ctrl->GetLastPosition() / 2, ctrl->GetLastPosition() - 1}) {
    wxTextAttr got;
    ASSERT_TRUE(ctrl->GetStyle(pos, got)) << pos;
    EXPECT_EQ(got.GetTextColour(), expectedAttr.GetTextColour()) << pos;
  }
  ctrl->WriteText("x");
  EXPECT_EQ(notified, 1) << "edits after a load are reported again";
}

TEST_F(RyxTextCtrlLoadTest, NullChunkClearsTheText) {
  ctrl->Load(sample.Get());
  // Without text here the null load would have nothing to clear and the test would prove nothing.
  ASSERT_FALSE(Text().empty());
  ctrl->Load(nullptr);
  EXPECT_TRUE(Text().empty());
  EXPECT_FALSE(ctrl->IsModified());
  EXPECT_EQ(notified, 0);
}

// A caret place before a load, the text loaded, and where the caret must land in it.
struct CaretCase {
  const char* name;
  long x;
  long y;
  const char* newText;  // chunk text to load
  long expectedPos;     // -1: the end of the new text (the toolkit's answer for a missing place)
};

// The fixture already derives from the gtest Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RyxTextCtrlCaretTest : public RyxTextCtrlLoadTest,
                             public ::testing::WithParamInterface<CaretCase> {};

TEST_P(RyxTextCtrlCaretTest, LoadKeepsTheCaretsLineAndColumn) {
  const CaretCase& c = GetParam();
  // Four lines of ten characters hold every place in the table, so a place can only go missing
  // through the new text.
  ctrl->ChangeValue("0123456789\n0123456789\n0123456789\n0123456789\n");
  ctrl->SetInsertionPoint(ctrl->XYToPosition(c.x, c.y));
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_TestRyxRead(c.newText);
  ctrl->Load(chunk.Get());
  const long last = ctrl->GetLastPosition();
  EXPECT_EQ(ctrl->GetInsertionPoint(), c.expectedPos < 0 ? last : c.expectedPos);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RyxTextCtrlCaretTest,
    ::testing::Values(
        // Lines of the new text: "alpha = 1;" (10), "b = 2;" (6), "gamma = 333;" (12).
        CaretCase{"Start", 0, 0, "alpha = 1;\nb = 2;\ngamma = 333;\n", 0},
        CaretCase{"Col4Line2", 4, 2, "alpha = 1;\nb = 2;\ngamma = 333;\n", 11 + 7 + 4},
        CaretCase{"EndOfShorterLine", 6, 1, "alpha = 1;\nb = 2;\ngamma = 333;\n", 11 + 6},
        CaretCase{"PastTheEndOfALine", 8, 1, "alpha = 1;\nb = 2;\ngamma = 333;\n", -1},
        CaretCase{"LineTheNewTextLacks", 2, 3, "alpha = 1;\n", -1},
        CaretCase{"EmptyNewText", 3, 1, "", -1}),
    kvx_CTestCaseName());

TEST_F(RyxTextCtrlLoadTest, LoadSoftEqualsLoad) {
  const std::pair<long, long> places[] = {{0, 0}, {3, 0}, {0, 2}, {4, 2}, {5, 9}};
  for (const auto& [x, y] : places) {
    // The sample must be in the widget before x and y are turned into a position, because
    // XYToPosition works on the current text.
    ctrl->Load(sample.Get());
    ctrl->SetInsertionPoint(ctrl->XYToPosition(x, y));
    ctrl->Load(sample.Get());
    const long afterLoad = ctrl->GetInsertionPoint();
    wxTextAttr styleAfterLoad;
    ctrl->GetStyle(afterLoad, styleAfterLoad);
    // Both loads have to start from the same caret, and the full load may have moved it. Its
    // result serves as the reference for the soft one.
    ctrl->SetInsertionPoint(ctrl->XYToPosition(x, y));
    ctrl->LoadSoft(sample.Get());
    EXPECT_EQ(ctrl->GetInsertionPoint(), afterLoad) << x << "," << y;
    wxTextAttr styleAfterSoft;
    ctrl->GetStyle(afterLoad, styleAfterSoft);
    EXPECT_EQ(styleAfterSoft.GetTextColour(), styleAfterLoad.GetTextColour());
    EXPECT_EQ(Text(), WxText(kvx_TestRyxTextOf(sample.Get())));
    EXPECT_FALSE(ctrl->IsModified());
  }
  EXPECT_EQ(notified, 0);
}

TEST_F(RyxTextCtrlLoadTest, HiddenControlStaysHiddenAndShownStaysShown) {
  ctrl->Hide();
  ctrl->Load(sample.Get());
  EXPECT_FALSE(ctrl->IsShown());
  ctrl->LoadSoft(sample.Get());
  EXPECT_FALSE(ctrl->IsShown());
  ctrl->Show();
  ctrl->Load(sample.Get());
  EXPECT_TRUE(ctrl->IsShown());
  EXPECT_EQ(Text(), WxText(kvx_TestRyxTextOf(sample.Get())));
  EXPECT_EQ(notified, 0);
}

// A failure before the text is replaced leaves the widget as it was, with notifications on.
struct LoadFailure {
  const char* name;
  std::function<void(kvx_CTestEnv&)> arm;
};

class RyxTextCtrlLoadFailureTest : public RyxTextCtrlLoadTest,
                                   public ::testing::WithParamInterface<LoadFailure> {};

// A stream whose writes fail, as a full disk or a broken pipe of a real stream source might:
// by throwing, or by reporting the failure as a stream made without a handler does.
class RefusingStream : public kvx_CUtilStream {
 public:
  explicit RefusingStream(bool throws) : throws(throws) {}
  std::size_t Read(void*, std::size_t) override { return 0; }
  // The two failures differ in type: a runtime_error, or the message object thrown because the
  // report gets no handler. The test therefore accepts any exception.
  bool Write(const void*, std::size_t) override {
    if (throws) throw std::runtime_error("write refused");
    kvx_CUtilMsgHandler::ReportOrThrow(nullptr, kvx_UtilSeverityError,
                                       kvx_CUtilMsg("test.write_refused", "Write refused."));
    return false;
  }
  void SetPos(std::int64_t, int) override {}
  std::int64_t GetPos() const override { return 0; }
  std::int64_t GetSize() const override { return 0; }

 private:
  bool throws;
};

// The flag is captured by value because the factory stays in the stream source after this function
// returns. Each request gets a new stream.
void UseRefusingStreams(kvx_CTestEnv& env, bool throws) {
  env.GetTestStreamSource().SetFactory(
      [throws](kvx_CUtilMsgHandler*, const kvx_CUtilStr&, const kvx_CUtilStr&) {
        return kvx_CUtilPtr<kvx_CUtilStream>(new RefusingStream(throws));
      });
}

TEST_P(RyxTextCtrlLoadFailureTest, LeavesTheWidgetAsItWas) {
  ctrl->ChangeValue("kept = 1;\nold = 2;\n");
  ctrl->MarkDirty();
  ctrl->SetInsertionPoint(13);
  // Armed last, so that the preparation cannot trip the failure.
  GetParam().arm(env);
  EXPECT_ANY_THROW(ctrl->Load(sample.Get()));
  EXPECT_EQ(Text(), "kept = 1;\nold = 2;\n");
  EXPECT_TRUE(ctrl->IsModified());
  EXPECT_EQ(ctrl->GetInsertionPoint(), 13);
  ctrl->WriteText("x");
  // The counter was never reset, so exactly 1 also shows that the failed load itself notified
  // nobody.
  EXPECT_EQ(notified, 1);
}

// The cases follow the load's path: getting the stream source, creating the stream, then writing
// the text into it.
INSTANTIATE_TEST_SUITE_P(
    Failures, RyxTextCtrlLoadFailureTest,
    ::testing::Values(
        LoadFailure{"StreamSource", [](kvx_CTestEnv& env) { env.ThrowOn("GetStreamSource"); }},
        LoadFailure{"CreateStream",
                    [](kvx_CTestEnv& env) {
                      env.GetTestStreamSource().SetThrow(
                          [] { throw std::runtime_error("no stream"); });
                    }},
        LoadFailure{"StreamWriteThrows", [](kvx_CTestEnv& env) { UseRefusingStreams(env, true); }},
        LoadFailure{"StreamWriteReported",
                    [](kvx_CTestEnv& env) { UseRefusingStreams(env, false); }}),
    kvx_CTestCaseName());

TEST_F(RyxTextCtrlLoadTest, StyleFailureAfterTheReplacePassesOnAndLaterEditsStillNotify) {
  env.ThrowOn("GetTextAttr");
  EXPECT_THROW(ctrl->Load(sample.Get()), kvx_CTestEnvError);
  // The text was replaced before the style was asked for.
  EXPECT_EQ(Text(), WxText(kvx_TestRyxTextOf(sample.Get())));
  EXPECT_EQ(notified, 0);
  env.ClearThrow("GetTextAttr");
  ctrl->WriteText("x");
  EXPECT_EQ(notified, 1) << "a failed restyle must not leave the notifications off";
}

}  // namespace
