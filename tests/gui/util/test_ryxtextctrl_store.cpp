// The chunk text control: storing the text as a chunk, the syntax-error box and jumping to the
// place of an entry.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "ryx_textctrl_fixture.h"
#include "support/test_casename.h"
#include "support/test_focus.h"
#include "util/msg/util_msg.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_textstreampos.h"

namespace {

// Checks the way back from text to chunk, and the jump to an entry. A store writes the widget's
// text into a scratch stream and reads a chunk from it; the variants differ in where an error
// goes: to the given handler or an exception, nowhere, or into a message box. The box tests
// replace the modal dialog by an object that notes what it saw and answers at once. The jump tests
// hold a chunk read from a differently laid out file and expect the caret on the same entry in the
// control's own text. Storing never changes the text, the modified flag or the notification count.
const char kTitleKey[] = "dlg_ryxtext_syntaxerror_title";
const char kTextKey[] = "dlg_ryxtext_syntaxerror_text";

wxString WxOfUtf8(const std::string& utf8) {
  return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStr(utf8));
}

// What the syntax-error box saw when it came up.
struct BoxSeen {
  // The defaults mean that no box came up; -1 is no caret position, so it cannot be taken for one.
  bool shown = false;
  wxString caption;
  wxString message;
  long style = 0;
  wxWindow* parent = nullptr;
  long caret = -1;
};

// Answers the message box with `answer` after noting it and the control's caret at that moment.
class ExpectSyntaxBox : public wxExpectModalBase<wxMessageDialog, ExpectSyntaxBox> {
 public:
  // OnInvoked is const, so the record is kept as a pointer it can write through. The BoxSeen
  // object must outlive the dialog call.
  ExpectSyntaxBox(const wxTextCtrl* ctrl, BoxSeen& seen, int answer)
      : ctrl(ctrl), seen(&seen), answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    seen->shown = true;
    seen->caption = dialog->GetCaption();
    seen->message = dialog->GetMessage();
    seen->style = dialog->GetMessageDialogStyle();
    seen->parent = dialog->GetParent();
    // Read while StoreCheck still waits for the answer. This tells a caret moved before the
    // question from one moved after it.
    seen->caret = ctrl->GetInsertionPoint();
    return answer;
  }

 private:
  const wxTextCtrl* ctrl;
  BoxSeen* seen;
  int answer;
};

class RyxTextCtrlStoreTest : public RyxTextCtrlTest {
 protected:
  void SetUp() override {
    RyxTextCtrlTest::SetUp();
    env.SetText(kTitleKey, "Syntax error");
    // The control puts the error's text in place of [errortext], so the tests can predict the
    // whole message.
    env.SetText(kTextKey, "Cannot read: [errortext]. Yes keeps the old data.");
    old = kvx_TestRyxRead("old = 1;\n");
  }

  // Puts text into the widget as a user's edit would leave it.
  void Edit(const std::string& utf8) {
    // The order matters: ChangeValue resets the modified flag, so MarkDirty follows it, and the
    // recorded calls are cleared last so that the tests see only those of the store.
    ctrl->ChangeValue(WxOfUtf8(utf8));
    ctrl->MarkDirty();
    ctrl->SetInsertionPoint(0);
    env.ClearCalls();
    env.GetTestStreamSource().ClearCalls();
  }

  // The reader's first error for text: its standard text and its place.
  static kvx_CUtilMsg ReaderError(const std::string& utf8) {
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr(), utf8);
    // An ASSERT cannot be used in a function that returns a value. The check only records the
    // failure, and the return line has to cope with an empty list itself.
    EXPECT_FALSE(handler->GetRecords().empty()) << utf8;
    return handler->GetRecords().empty() ? kvx_CUtilMsg() : handler->GetRecords()[0].msg;
  }
  static kvx_CUtilTextStreamPos PlaceOf(const kvx_CUtilMsg& msg) {
    kvx_CUtilStrBuf item;
    // The first item of the message's info holds the place in text form, which is then parsed into
    // line and column.
    kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), 0);
    kvx_CUtilTextStreamPos pos;
    kvx_CUtilTextStreamPos::ParseStd(pos, item.GetStr());
    return pos;
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> old;
};

// Comparing the full list of environment calls also shows that StoreWith asks for no box texts.
TEST_F(RyxTextCtrlStoreTest, StoreWithReadsTheTextThroughOneScratchStreamWithTheHandler) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> sample = kvx_TestRyxSample();
  Edit(kvx_TestRyxTextOf(sample.Get()));
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> stored = ctrl->StoreWith(handler.Get());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->IsEqual(*sample));
  EXPECT_TRUE(handler->GetRecords().empty());
  const std::vector<kvx_CTestEnvCall> expected = {{"GetStreamSource", {}}};
  EXPECT_EQ(env.GetCalls(), expected);
  const std::vector<kvx_CTestStreamCall>& streams = env.GetTestStreamSource().GetCalls();
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].handler, handler.Get());
  EXPECT_EQ(streams[0].name, "");
  EXPECT_EQ(streams[0].mode, "");
}

TEST_F(RyxTextCtrlStoreTest, StoreWithReportsAnErrorToItsHandlerOrThrowsWithoutOne) {
  Edit("a = 1;\nb = @;\n");
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(ctrl->StoreWith(handler.Get()));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_GE(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
  // The same broken text now has nowhere to be reported, so the message itself is thrown. The null
  // handler is passed on to the stream as well.
  EXPECT_THROW(ctrl->StoreWith(nullptr), kvx_CUtilMsg);
  EXPECT_EQ(env.GetTestStreamSource().GetCalls().back().handler, nullptr);
  EXPECT_EQ(ctrl->GetInsertionPoint(), 0) << "StoreWith moves nothing";
}

TEST_F(RyxTextCtrlStoreTest, StoreSilentHoldsItsHandlerWhileTheReaderReportsAndShowsNothing) {
  int liveHandlerRefs = 0;
  // The factory runs inside the store, which makes it the place to look at a handler the test
  // cannot reach otherwise. It writes to a local variable, so that variable must live as long as
  // stores are made.
  env.GetTestStreamSource().SetFactory(
      [&](kvx_CUtilMsgHandler* handler, const kvx_CUtilStr&, const kvx_CUtilStr&) {
        // A handler released before the read would be gone here (ASan names it).
        liveHandlerRefs = handler ? handler->RefGetCount() : 0;
        return kvx_CUtilPtr<kvx_CUtilStream>(new kvx_CUtilMemStream);
      });
  Edit("a = 1;\nb = @;\n");
  ctrl->SetInsertionPoint(3);
  // A null result is the only sign of the error here; the valid text below gives a chunk.
  EXPECT_FALSE(ctrl->StoreSilent());
  EXPECT_GE(liveHandlerRefs, 1);
  EXPECT_EQ(ctrl->GetInsertionPoint(), 3);
  Edit("a = 1;\n");
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> stored = ctrl->StoreSilent();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->IsEqual(*kvx_TestRyxRead("a = 1;\n")));
}

TEST_F(RyxTextCtrlStoreTest, StoreCheckOfValidTextGivesTheNewChunkAndNoBox) {
  Edit("fresh = \"value\", 2;\nsub {\n  x = 1.5;\n}\n");
  // Any place but the start will do, so that a caret reset to 0 would be noticed.
  ctrl->SetInsertionPoint(9);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
  EXPECT_TRUE(ctrl->StoreCheck(out));  // an unexpected box fails the test through the safety net
  ASSERT_TRUE(out);
  EXPECT_NE(out, old);
  EXPECT_TRUE(out->IsEqual(*kvx_TestRyxRead("fresh = \"value\", 2;\nsub {\n  x = 1.5;\n}\n")));
  EXPECT_EQ(ctrl->GetInsertionPoint(), 9);
  EXPECT_TRUE(env.GetCallsOf("GetText").empty());
  // Before the store both old and out referred to this chunk, so its count was 2. Replacing out
  // must bring it back to 1.
  EXPECT_EQ(old->RefGetCount(), 1) << "out gave up its reference to the old chunk";
}

// A scratch stream that keeps at most `room` bytes and says only by its result that it took
// less, as a full buffer or a closed pipe of a real stream source might.
class ShortStream : public kvx_CUtilMemStream {
 public:
  explicit ShortStream(std::size_t room) : room(room) {}
  // The room left carries over between writes. With room 11, a write of 34 bytes keeps 11, leaves
  // room 0 and returns false. Later writes keep nothing and fail too, unless they are empty.
  bool Write(const void* src, std::size_t size) override {
    const std::size_t taken = std::min(size, room);
    room -= taken;
    kvx_CUtilMemStream::Write(src, taken);
    return taken == size;
  }

 private:
  std::size_t room;
};

class RyxTextCtrlShortStreamTest : public RyxTextCtrlStoreTest,
                                   public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    RyxTextCtrlStoreTest::SetUp();
    env.GetTestStreamSource().SetFactory(
        [room = GetParam()](kvx_CUtilMsgHandler*, const kvx_CUtilStr&, const kvx_CUtilStr&) {
          return kvx_CUtilPtr<kvx_CUtilStream>(new ShortStream(room));
        });
    Edit("first = 1;\nsecond = 2;\nthird = 3;\n");
    // The second line starts at 11, so this is its column 3, away from the start and the end of
    // the text.
    ctrl->SetInsertionPoint(14);
  }
};

const char kWriteFailed[] = "gui/util/gui_util_ryxtextctrl.write_failed";

TEST_P(RyxTextCtrlShortStreamTest, StoreWithReportsTheRefusedWriteAndGivesNothing) {
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(ctrl->StoreWith(handler.Get()));
  // Exactly one record: the reader must add no complaint of its own about the cut text, such as
  // "firs" with room 4.
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
  EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), kWriteFailed);
  // Written out instead of EXPECT_THROW because the code of the thrown message is checked too.
  try {
    ctrl->StoreWith(nullptr);
    ADD_FAILURE() << "a refused write without a handler must throw";
  } catch (const kvx_CUtilMsg& msg) {
    EXPECT_EQ(msg.GetCode(), kWriteFailed);
  }
  EXPECT_FALSE(ctrl->StoreSilent());
}

TEST_P(RyxTextCtrlShortStreamTest, StoreCheckAsksWithTheWriteErrorAndKeepsTheChunkAndCaret) {
  for (const int answer : {wxID_YES, wxID_NO}) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
    BoxSeen seen;
    bool result = false;
    wxTEST_DIALOG(result = ctrl->StoreCheck(out), ExpectSyntaxBox(ctrl, seen, answer));
    ASSERT_TRUE(seen.shown);
    // True after Yes means that the caller may go on with its old chunk, not that a new one was
    // stored.
    EXPECT_EQ(result, answer == wxID_YES);
    EXPECT_EQ(out.Get(), old.Get());
    EXPECT_NE(seen.message.Find("scratch stream"), wxNOT_FOUND) << seen.message;
    EXPECT_EQ(seen.caret, 14) << "the error names no place";
    EXPECT_EQ(ctrl->GetInsertionPoint(), 14);
  }
}

// Nothing, a part of the first entry, exactly the first entry, all but the last byte.
INSTANTIATE_TEST_SUITE_P(Rooms, RyxTextCtrlShortStreamTest, ::testing::Values(0, 4, 11, 33));

// Broken texts, each with its error on a marked character (or at the end of the text).
struct BrokenText {
  const char* name;
  const char* text;  // UTF-8
  int line;          // the reader's place, from 1; columns count code points
  int col;
  const char* atChar;  // the character the caret must be in front of; null: the end of text
};

// Parameters come through the interface alone, since the fixture already has the gtest Test class
// as its base.
class RyxTextCtrlBrokenTest : public RyxTextCtrlStoreTest,
                              public ::testing::WithParamInterface<BrokenText> {};

TEST_P(RyxTextCtrlBrokenTest, StoreCheckPutsTheCaretOnTheErrorBeforeAskingAndKeepsTheChunk) {
  const BrokenText& c = GetParam();
  const kvx_CUtilMsg error = ReaderError(c.text);
  const kvx_CUtilTextStreamPos place = PlaceOf(error);
  // The table is first checked against the reader itself. If the reader's places ever change, the
  // test stops here and does not blame the control.
  ASSERT_EQ(place.line, c.line) << "the reader's place";
  ASSERT_EQ(place.col, c.col) << "the reader's place";
  const wxString expectedMessage = WxOfUtf8(
      "Cannot read: " + std::string(error.CalcStdText().GetView()) + ". Yes keeps the old data.");
  // Only Yes gives true. Cancel is not offered as a button but must count like No.
  for (const int answer : {wxID_YES, wxID_NO, wxID_CANCEL}) {
    // Each round starts afresh because the last one left the caret on the error and its calls in
    // the record.
    Edit(c.text);
    // Not 0, because the error of the "FirstLine" case is at position 0 and an unmoved caret would
    // pass there.
    ctrl->SetInsertionPoint(1);
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
    BoxSeen seen;
    bool result = false;
    wxTEST_DIALOG(result = ctrl->StoreCheck(out), ExpectSyntaxBox(ctrl, seen, answer));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(result, answer == wxID_YES) << answer;
    EXPECT_EQ(out.Get(), old.Get()) << "the caller's chunk stays, whatever the answer";
    EXPECT_EQ(seen.caption, "Syntax error");
    EXPECT_EQ(seen.message, expectedMessage);
    // The mask picks out the button bits, so an icon or other style flag does not matter. Yes and
    // No must be the only buttons.
    EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL | wxOK), wxYES_NO);
    EXPECT_EQ(seen.parent, wxGetTopLevelParent(ctrl));
    // The caret was on the error while the box was up, and stays there.
    const long expectedCaret = ctrl->XYToPosition(c.col - 1, c.line - 1);
    EXPECT_EQ(seen.caret, expectedCaret < 0 ? ctrl->GetLastPosition() : expectedCaret);
    if (c.atChar) {
      EXPECT_EQ(ctrl->GetRange(seen.caret, seen.caret + 1), WxOfUtf8(c.atChar));
    } else {
      EXPECT_EQ(seen.caret, ctrl->GetLastPosition());
    }
    EXPECT_EQ(ctrl->GetInsertionPoint(), seen.caret);
    // The order is part of the check: the text is read first, and the box texts are fetched only
    // once there is an error to show.
    const std::vector<kvx_CTestEnvCall> expectedCalls = {
        {"GetStreamSource", {}}, {"GetText", {"", kTitleKey}}, {"GetText", {"", kTextKey}}};
    EXPECT_EQ(env.GetCalls(), expectedCalls);
    EXPECT_EQ(ctrl->GetValue(), WxOfUtf8(c.text));
    EXPECT_TRUE(ctrl->IsModified());
  }
  EXPECT_EQ(notified, 0);
}

// A tab is one column, so the @ behind "\tb = " is at 6. In the multi-byte case three characters
// of 2, 4 and 3 bytes take columns 6 to 8 and the @ is at 12; counting bytes would give 18. A
// combining accent is a column of its own, which puts the @ at 11. For a duplicate name the place
// is the second use of the name.
INSTANTIATE_TEST_SUITE_P(
    Errors, RyxTextCtrlBrokenTest,
    ::testing::Values(
        BrokenText{"FirstLine", "@bad = 1;\nok = 2;\n", 1, 1, "@"},
        BrokenText{"LastLine", "a = 1;\nb = 2;\nc = @;\n", 3, 5, "@"},
        BrokenText{"AfterATab", "a = 1;\n\tb = @;\n", 2, 6, "@"},
        BrokenText{"AfterMultiByteCharacters", "s = \"\xc3\xa9\xf0\x9f\x98\x80\xe6\x97\xa5\", @;\n",
                   1, 12, "@"},
        BrokenText{"AfterADecomposedCharacter", "s = \"e\xcc\x81\", @;\n", 1, 11, "@"},
        BrokenText{"DuplicateNameAfterMultiByteCharacters",
                   "name = 1;\nx = \"\xc3\xa9\xf0\x9f\x98\x80\"; name = 2;\n", 2, 11, "n"},
        BrokenText{"InANestedChunk", "outer {\n  inner {\n    x = @;\n  }\n}\n", 3, 9, "@"},
        BrokenText{"AtTheEndOfTheText", "a = 1;\nb {\n  c = 2;\n", 4, 1, nullptr}),
    kvx_CTestCaseName());

TEST_F(RyxTextCtrlStoreTest, MessageWithoutPlaceholderIsShownAsTheEnvironmentGivesIt) {
  // Replaces the fixture's text by one without [errortext]. The error must then not be added in
  // some other way.
  env.SetText(kTextKey, "The text has an error.");
  Edit("a = @;\n");
  kvx_CUtilPtr<kvx_CUtilRyxChunk> out = old;
  BoxSeen seen;
  wxTEST_DIALOG(ctrl->StoreCheck(out), ExpectSyntaxBox(ctrl, seen, wxID_NO));
  EXPECT_EQ(seen.message, "The text has an error.");
}

TEST_F(RyxTextCtrlStoreTest, StoringLeavesTextModifiedStateAndNotificationsAlone) {
  for (const bool modified : {false, true}) {
    Edit("a = 1;\nb { c = \"x\"; }\n");
    // Edit always marks the text as modified, so the unmodified round has to take the mark back.
    if (!modified) ctrl->DiscardEdits();
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out;
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_TRUE(ctrl->StoreWith(handler.Get()));
    EXPECT_TRUE(ctrl->StoreSilent());
    EXPECT_TRUE(ctrl->StoreCheck(out));
    // Uses the chunk that StoreCheck has just put into out, so it must come after it. The jump may
    // move the caret but must leave the text alone.
    EXPECT_TRUE(ctrl->DepJumpToInfo(out.Get(), kvx_CUtilStr("b/c")));
    EXPECT_EQ(ctrl->GetValue(), "a = 1;\nb { c = \"x\"; }\n");
    EXPECT_EQ(ctrl->IsModified(), modified);
  }
  EXPECT_EQ(notified, 0);
}

TEST_F(RyxTextCtrlStoreTest, StoreOfLoadGivesTheSameChunkForEveryKindOfContent) {
  // Besides the sample, these are the edge cases: a chunk without entries and an entry without
  // values.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunks[] = {
      kvx_TestRyxSample(), kvx_CUtilPtr<kvx_CUtilRyxChunk>(new kvx_CUtilRyxChunk),
      kvx_TestRyxRead("only = ;\n")};
  for (const kvx_CUtilPtr<kvx_CUtilRyxChunk>& chunk : chunks) {
    ctrl->Load(chunk.Get());
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> stored = ctrl->StoreWith(handler.Get());
    // An empty chunk must come back as an object, since a null result stands for a failed store.
    ASSERT_TRUE(stored) << kvx_TestRyxTextOf(chunk.Get());
    EXPECT_TRUE(stored->IsEqual(*chunk)) << kvx_TestRyxTextOf(chunk.Get());
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out;
    EXPECT_TRUE(ctrl->StoreCheck(out));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsEqual(*chunk));
    // The text the widget gives back is the writer's text, byte for byte.
    EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(ctrl->GetValue()).GetView(),
              kvx_TestRyxTextOf(chunk.Get()));
  }
}

// DepJumpToInfo: the chunk a tool holds was read from a file laid out differently from the
// writer's text in the control.
class RyxTextCtrlJumpTest : public RyxTextCtrlStoreTest {
 protected:
  void SetUp() override {
    RyxTextCtrlStoreTest::SetUp();
    // The comment, the blank line and the deep indentation make the places in this file differ
    // from those in the text the control writes. A jump that used the file's line and column
    // directly would miss. The name given to the reader appears in the infos the chunk calculates.
    fileChunk = kvx_TestRyxRead(
        "// scene file\n\n"
        "top_a = 1;\n"
        "outer {\n"
        "      inner {\n"
        "            deep_name = \"\xc3\xa9\";\n"
        "      }\n"
        "      beside = 2;\n"
        "}\n"
        "top_b = 3;\n",
        kvx_CUtilStr("scene.ryx"));
    ctrl->Load(fileChunk.Get());
    other = new wxTextCtrl(frame, wxID_ANY, "other");
    // Another control takes the focus first, so that the jump has to fetch it.
    ASSERT_TRUE(kvx_TestFocus(other));
  }

  // Jumps and expects the caret in front of name on the line where the control's text has it.
  void ExpectJumpTo(const kvx_CUtilStr& info, const std::string& name) {
    // Starts at 0, where none of the names the tests look for stands, so a jump that does nothing
    // is noticed.
    ctrl->SetInsertionPoint(0);
    EXPECT_TRUE(ctrl->DepJumpToInfo(fileChunk.Get(), info));
    const long caret = ctrl->GetInsertionPoint();
    // The names are plain ASCII, so their size in bytes is also their length in characters.
    EXPECT_EQ(ctrl->GetRange(caret, caret + static_cast<long>(name.size())), name)
        << info.GetChars();
    // A focus change may arrive only with later events, so the event loop is run until it shows.
    EXPECT_TRUE(kvx_TestPumpUntil([this] { return wxWindow::FindFocus() == ctrl; }));
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> fileChunk;
  wxTextCtrl* other = nullptr;
};

TEST_F(RyxTextCtrlJumpTest, LandsOnTheEntrysNameForEntriesAtEveryDepth) {
  // These pointers are borrowed from fileChunk, which keeps its nested chunks alive.
  kvx_CUtilRyxChunk* outer = fileChunk->FindChunk("outer");
  ASSERT_NE(outer, nullptr);
  kvx_CUtilRyxChunk* inner = outer->FindChunk("inner");
  ASSERT_NE(inner, nullptr);
  ExpectJumpTo(fileChunk->CalcInfo(fileChunk->FindIndex("top_b")), "top_b");
  ExpectJumpTo(fileChunk->CalcInfo(fileChunk->FindIndex("outer")), "outer");
  ExpectJumpTo(outer->CalcInfo(outer->FindIndex("beside")), "beside");
  ExpectJumpTo(inner->CalcInfo(inner->FindIndex("deep_name")), "deep_name");
  // Confirms that the info speaks of the file: deep_name is on its sixth line behind twelve
  // blanks, so at column 13.
  EXPECT_EQ(inner->CalcInfo(inner->FindIndex("deep_name")), "scene.ryx:6:13");
  // A path names an entry too.
  ExpectJumpTo(kvx_CUtilStr("outer/inner/deep_name"), "deep_name");
  EXPECT_EQ(notified, 0);
}

TEST_F(RyxTextCtrlJumpTest, InfoNamingNoPlaceOrBrokenTextLeavesTheCaretButFocuses) {
  const kvx_CUtilStr infos[] = {kvx_CUtilStr(), kvx_CUtilStr("nowhere"),
                                kvx_CUtilStr("scene.ryx:99:1"), kvx_CUtilStr("outer/missing")};
  for (const kvx_CUtilStr& info : infos) {
    ctrl->SetInsertionPoint(4);
    // The result is true even though no place was found, so it does not tell whether the caret
    // moved.
    EXPECT_TRUE(ctrl->DepJumpToInfo(fileChunk.Get(), info));
    EXPECT_EQ(ctrl->GetInsertionPoint(), 4) << info.GetChars();
  }
  EXPECT_TRUE(ctrl->DepJumpToInfo(nullptr, kvx_CUtilStr("top_a")));
  EXPECT_EQ(ctrl->GetInsertionPoint(), 4);
  // The chunk still knows top_b, but the control's text can no longer be read, so the entry has no
  // place there. Appending moves the caret to the end, which is why it is set to 4 again.
  ctrl->AppendText("@@ broken");
  ctrl->SetInsertionPoint(4);
  EXPECT_TRUE(ctrl->DepJumpToInfo(fileChunk.Get(), kvx_CUtilStr("top_b")));
  EXPECT_EQ(ctrl->GetInsertionPoint(), 4);
  EXPECT_TRUE(kvx_TestPumpUntil([this] { return wxWindow::FindFocus() == ctrl; }));
}

}  // namespace
