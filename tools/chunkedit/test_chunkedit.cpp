// The chunk editor driven as a user drives it: real keys and clicks through the toolkit's input
// simulator, modal dialogs answered by expectations, files on disk.
#include <wx/wx.h>

#include "support/test_dialog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <wx/combobox.h>
#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chunkedit_frame.h"
#include "chunkedit_tree.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_cmdid.h"
#include "gui/util/gui_util_helpbutton.h"
#include "support/test_focus.h"
#include "support/test_pump.h"
#include "test_chunkedit_fixture.h"
#include "util/msg/util_msg.h"
#include "util/ryx/util_ryxwork.h"
#include "util/str/util_strbuf.h"
#include "util/stream/util_textstreampos.h"

// The fourth row shows that a sub-chunk's label carries braces after its name, and the title
// without a star shows that opening a file does not count as an edit.
TEST_F(ChunkEditTest, OpensTheFileIntoListTextAndTitle) {
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"title", "seed", "fog", "lights", "note"}));
  EXPECT_EQ(frame->GetTree()->GetTopLabel(3), "lights { }");
  EXPECT_TRUE(frame->GetTextView()->GetValue().Contains("sun = \"directional\";"));
  EXPECT_EQ(frame->GetTitle(), "level.ryx - Chunk editor");
  EXPECT_EQ(frame->GetDoc().GetFormat(), kvx_UtilFormatUtf8);
}

TEST_F(ChunkEditTest, KeysRenameCopyAndPasteEntriesOnTheList) {
  // The wait stands inside the dialog block because the key only gets handled while events are
  // pumped, and the rename dialog opens from there. The expectation then answers it with the new
  // name.
  wxTEST_DIALOG(
      {
        KeyOnList(1, WXK_F2);
        ASSERT_TRUE(kvx_TestPumpUntil([&] { return DocNames()[1] == "grain"; }));
      },
      wxExpectModal<wxTextEntryDialog>("grain"));
  EXPECT_TRUE(frame->GetTextView()->GetValue().Contains("grain = 7;"));
  EXPECT_TRUE(TitleDirty());

  KeyOnList(1, 'C', wxMOD_CONTROL);
  // The copy has to have arrived before the paste key is sent, or there would be nothing to paste.
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetDoc().GetClipboardCount() == 1; }));
  KeyOnList(0, 'V', wxMOD_CONTROL);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return DocNames().size() == 6; }));
  // The paste lands above the selected first row. The name grain is taken in this chunk, so the
  // pasted entry becomes grain_2 while the original keeps its name.
  EXPECT_EQ(DocNames(),
            (std::vector<std::string>{"grain_2", "title", "grain", "fog", "lights", "note"}));
  // The value 7 came along with the copy, not just the name.
  EXPECT_EQ(frame->GetDoc().GetChunk()->GetField(0)->GetInt(0), 7);
}

TEST_F(ChunkEditTest, TheContextMenuDeletesTheEntryUnderTheMouse) {
  kvx_CChunkEditTree* tree = frame->GetTree();
  ASSERT_TRUE(kvx_TestFocus(tree));
  wxTreeItemIdValue cookie;
  wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie);
  // Two steps from the first row lead to the third, fog.
  for (int i = 0; i < 2; ++i) row = tree->GetNextChild(tree->GetRootItem(), cookie);
  wxRect rect;
  // Asks for the label's rectangle only, not the full row width, so that the click lands on the
  // text. It fails for a row that is not visible.
  ASSERT_TRUE(tree->GetBoundingRect(row, rect, true));
  // The middle of the third row's label.
  const wxPoint onRow = tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2));
  // Has to be in place before the right click, which is what brings up the menu.
  ContextMenuChooser chooser(*frame, CmdIdDelete);
  wxUIActionSimulator simulator;
  simulator.MouseMove(onRow);
  simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  // The menu choice and its effect are both awaited, since an entry count of 4 alone would not
  // show that the menu was the way there.
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return chooser.chose && DocNames().size() == 4; }));
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"title", "seed", "lights", "note"}));
  EXPECT_FALSE(frame->GetTextView()->GetValue().Contains("fog"));
}

TEST_F(ChunkEditTest, KeysTypedIntoTheTextEditTheTextNotTheList) {
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPoint(0);
  const wxString before = frame->GetTextView()->GetValue();
  wxUIActionSimulator simulator;
  // Delete is also the list's key for removing an entry. Here it has to take the first letter of
  // the text, after which the typed V turns "title" into "Vitle".
  simulator.Char(WXK_DELETE);
  simulator.Char('V', wxMOD_SHIFT);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue() != before; }));
  // The first wait can end after the Delete key alone, with "itle" in the text; this one needs
  // both keys to have arrived.
  ASSERT_TRUE(
      kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue().StartsWith("Vitle"); }));
  // Neither key reached the list: no entry was removed and nothing was put on the clipboard.
  EXPECT_EQ(DocNames().size(), 5u);
  EXPECT_EQ(frame->GetDoc().GetClipboardCount(), 0);
  EXPECT_TRUE(TitleDirty());
}

TEST_F(ChunkEditTest, ASyntaxErrorAtSaveWritesNothingWhateverTheAnswer) {
  const std::string original = ReadBytes(path);
  BreakText();
  // Both answers to the question must end the same way: the save reports failure, the file keeps
  // its bytes and the title its star. The text stays broken between the rounds, so the second one
  // starts from the same state.
  for (const int answer : {wxID_NO, wxID_YES}) {
    long caretLine = -1;
    bool saved = true;
    wxTEST_DIALOG(saved = frame->Save(), ExpectDialogTitled("Syntax error", [&](wxDialog*) {
                    long col = 0;
                    // The caret is read while the dialog is still open, which shows that it moves
                    // to the error before the user has to answer.
                    frame->GetTextView()->PositionToXY(frame->GetTextView()->GetInsertionPoint(),
                                                       &col, &caretLine);
                    return answer;
                  }));
    EXPECT_FALSE(saved) << answer;
    // The error is where the unfinished chunk ends: the last line of the text.
    EXPECT_EQ(caretLine, frame->GetTextView()->GetNumberOfLines() - 1) << answer;
    EXPECT_EQ(ReadBytes(path), original) << answer;
    EXPECT_TRUE(TitleDirty()) << answer;
  }

  // Mended, the save goes through and the file reads back as what the list showed.
  const wxString broken = frame->GetTextView()->GetValue();
  // The text without its last six characters, the length of "oops {"; the six Backspace keys below
  // have to produce exactly this.
  const wxString mended = broken.Left(broken.length() - std::strlen("oops {"));
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPointEnd();
  for (int i = 0; i < 6; ++i) wxUIActionSimulator().Char(WXK_BACK);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue() == mended; }));
  EXPECT_TRUE(frame->Save());
  EXPECT_FALSE(TitleDirty());
  int format = 0;
  // The file is read again from disk, so the comparison covers what was written and not what the
  // frame holds in memory.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(path, format);
  ASSERT_TRUE(reread);
  EXPECT_TRUE(reread->IsEqual(*frame->GetDoc().GetChunk()));
}

TEST_F(ChunkEditTest, SavesInTheChosenFormatAndReopensIt) {
  struct Case {
    int cmdId;
    int format;
    const char* file;
  } const cases[] = {
      {CmdIdFormatUtf16Le, kvx_UtilFormatUtf16Le, "/le.ryx"},
      {CmdIdFormatUtf16Be, kvx_UtilFormatUtf16Be, "/be.ryx"},
      {CmdIdFormatBinary, kvx_UtilFormatBinary, "/binary.ryx"},
      {CmdIdFormatAscii, kvx_UtilFormatUtf8, "/ascii.ryx"},  // ASCII reads back as UTF-8
  };
  // A copy of its own, because the frame's document is replaced when a file is reopened at the
  // end, and the comparison there still needs the first content.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> expected = frame->GetDoc().GetChunk()->CalcCopy();
  for (const Case& c : cases) {
    wxCommandEvent choose(wxEVT_MENU, c.cmdId);
    // The format is chosen as a menu command, so the check mark and the format used by the save
    // are both tested through the frame's own handling.
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(c.cmdId)) << c.file;
    ASSERT_TRUE(frame->SaveAs(kvx_CUtilStr(folder + c.file))) << c.file;
    int format = 0;
    kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(folder + c.file, format);
    ASSERT_TRUE(reread) << c.file;
    EXPECT_EQ(format, c.format) << c.file;
    EXPECT_TRUE(reread->IsEqual(*expected)) << c.file;
  }
  // Reopened, the tool shows the format the file has.
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(folder + "/be.ryx")));
  EXPECT_TRUE(frame->GetMenuBar()->IsChecked(CmdIdFormatUtf16Be));
  EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*expected));
}

TEST_F(ChunkEditTest, AFailedWriteKeepsTheOldFile) {
  const std::string original = ReadBytes(path);
  // Gives the document a sixth entry, so that there is an unsaved change and the file on disk
  // differs from what the save would write.
  frame->RunListCommand(CmdIdNewBelow);
  ASSERT_EQ(DocNames().size(), 6u);
  // The size limit makes the write fail part way, as a full disk does.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit goes down; the hard limit stays, so the process may raise the soft one
  // again afterwards. 16 bytes are less than the title line alone needs.
  rlimit small = previous;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = true;
  wxString message;
  wxTEST_DIALOG(saved = frame->Save(), AnswerBox(wxID_OK, message));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // Limit and signal handling belong to the whole process, so both are restored before any
  // expectation is checked and before other tests write files.
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(saved);
  // The user reads which step failed and why.
  EXPECT_TRUE(message.Contains("writing the temporary file")) << message;
  EXPECT_TRUE(message.Contains(std::strerror(EFBIG))) << message;
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_TRUE(TitleDirty());
  // No temporary file is left behind.
  EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(ChunkEditTest, TheTitleShowsAFileThatIsGone) {
  std::remove(path.c_str());
  // Adding an entry makes the document dirty, so the title has to show both states at once: the
  // parentheses for the missing file and the star for the edit.
  frame->RunListCommand(CmdIdNewAbove);
  EXPECT_EQ(frame->GetTitle(), "( level.ryx* ) - Chunk editor");
}

TEST_F(ChunkEditTest, TheHelpButtonShowsHelpInTheToolsOwnPane) {
  // Emptied first, so that text in the pane afterwards can only come from the click.
  frame->GetHelpPane()->Clear();
  wxWindow* button = nullptr;
  // The button is looked up by its type among the windows that share the tree's parent; without
  // one the pointer stays null and the test stops below.
  for (wxWindow* child : frame->GetTree()->GetParent()->GetChildren()) {
    if (dynamic_cast<kvx_CGuiUtilHelpButton*>(child)) button = child;
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(kvx_TestFocus(button));
  wxUIActionSimulator simulator;
  // A few pixels in from the corner, so the pointer is over the button and not on its edge.
  simulator.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(4, 4));
  simulator.MouseClick();
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return !frame->GetHelpPane()->IsEmpty(); }));
  EXPECT_TRUE(frame->GetHelpPane()->GetValue().Contains("F2 rename"));
}

TEST_F(ChunkEditTest, EditsAStringFieldInItsLiteralForm) {
  frame->GetTree()->SelectEntry({}, 0);
  // The dialog receives a backslash and a t, two characters inside quotes, as the chunk text would
  // have them. The field then holds one real tab, and the text shows the two-character form again.
  wxTEST_DIALOG(frame->RunListCommand(CmdIdEdit),
                wxExpectModal<wxTextEntryDialog>("\"Pier\\tnorth\""));
  EXPECT_EQ(frame->GetDoc().GetChunk()->GetField(0)->GetStr(0), "Pier\tnorth");
  EXPECT_TRUE(frame->GetTextView()->GetValue().Contains("title = \"Pier\\tnorth\";"));
}

TEST_F(ChunkEditTest, ChoosesAStringFieldsValueInTheComboBox) {
  frame->GetTree()->SelectEntry({}, 0);
  wxString offered;
  wxCommandEvent choose(wxEVT_MENU, kvx_CChunkEditFrame::IdChooseValue);
  wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(choose),
                ExpectDialogTitled("Choose value", [&](wxDialog* dialog) {
                  wxComboBox* combo = nullptr;
                  for (wxWindow* child : dialog->GetChildren()) {
                    if (auto* found = dynamic_cast<wxComboBox*>(child)) combo = found;
                  }
                  // Without a combo box the dialog is cancelled rather than left open, and the
                  // expectations below fail because the field was not changed. The casts give both
                  // returns the type int, which the lambda's deduced return type requires.
                  if (!combo) return static_cast<int>(wxID_CANCEL);
                  offered = combo->GetString(0);
                  // The quotes belong to the literal form; the field ends up with Dock alone,
                  // while the text has it in quotes.
                  combo->SetValue("\"Dock\"");
                  return static_cast<int>(wxID_OK);
                }));
  EXPECT_EQ(offered, "Harbour");
  EXPECT_EQ(frame->GetDoc().GetChunk()->GetField(0)->GetStr(0), "Dock");
  EXPECT_TRUE(frame->GetTextView()->GetValue().Contains("title = \"Dock\";"));
}

TEST_F(ChunkEditTest, ABrokenFileOpensAsItIsAndIsMendedWithTypedKeysAndSaved) {
  // The second line lacks its ';', so the reader stops at an error and no chunk comes of this
  // text.
  const std::string broken = "title = \"Harbour\";\nseed = 7\nfog = 0.25;\n";
  WriteBytes(path, broken);
  // Where the reader says the error is.
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  // The reader runs here on the same bytes to learn the message and the position of the error. The
  // frame's caret, status line and note are then compared with these, so the test does not fix a
  // position of its own.
  ASSERT_FALSE(kvx_CUtilRyxWork::ReadText(handler.Get(), {}, broken));
  ASSERT_FALSE(handler->GetRecords().empty());
  kvx_CUtilStrBuf place;
  kvx_CUtilMsg::GetInfoFrom(place, handler->GetRecords()[0].msg.GetInfo().GetChars(), 0);
  kvx_CUtilTextStreamPos error;
  ASSERT_TRUE(kvx_CUtilTextStreamPos::ParseStd(error, place.GetStr()));

  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  kvx_CChunkEditTextView* text = frame->GetTextView();
  EXPECT_EQ(text->GetValue().utf8_string(), broken);
  long col = 0;
  long line = 0;
  ASSERT_TRUE(text->PositionToXY(text->GetInsertionPoint(), &col, &line));
  // The control counts lines and columns from 0, the reader's position from 1.
  EXPECT_EQ(line + 1, error.line);
  EXPECT_EQ(col + 1, error.col);
  const wxString errorText = kvx_GuiInterfWxStrOfEngStr(handler->GetRecords()[0].msg.CalcStdText());
  EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().Contains(errorText))
      << frame->GetStatusBar()->GetStatusText();
  EXPECT_TRUE(frame->GetBrokenNote()->IsShown());
  wxString note = frame->GetBrokenNote()->GetLabel();
  note.Replace("\n", " ");  // wrapped to the pane's width
  EXPECT_TRUE(note.StartsWith("The text does not read: " + errorText)) << note;
  EXPECT_FALSE(frame->GetTree()->IsShown());
  // ShowText marks the text as edited, yet the title has no star: a broken file that was only
  // opened does not count as changed.
  EXPECT_EQ(frame->GetTitle(), "level.ryx - Chunk editor");

  // The missing ';' typed at the end of line 2, then Ctrl+S.
  ASSERT_TRUE(kvx_TestFocus(text));
  text->SetInsertionPoint(text->XYToPosition(text->GetLineLength(1), 1));
  wxUIActionSimulator simulator;
  simulator.Char(';');
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return text->GetValue().Contains("seed = 7;"); }));
  simulator.Char('S', wxMOD_CONTROL);
  // The file's bytes are awaited along with the title, so the test reads the file only after the
  // save has really replaced its content.
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return !TitleDirty() && ReadBytes(path) != broken; }));
  int format = 0;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(path, format);
  ASSERT_TRUE(reread);
  EXPECT_EQ(NamesOf(*reread), (std::vector<std::string>{"title", "seed", "fog"}));
  // Once the text reads, the document takes its entries from it, the note goes and the tree
  // returns with a row for each of the three.
  EXPECT_EQ(DocNames(), NamesOf(*reread));
  EXPECT_FALSE(frame->GetBrokenNote()->IsShown());
  EXPECT_TRUE(frame->GetTree()->IsShown());
  EXPECT_EQ(frame->GetTree()->GetTopCount(), 3);
}

TEST_F(ChunkEditTest, ANestedEntryDeletedThroughTheTreeComesBackWithUndo) {
  // Kept from before the deletion, as the undo has to bring back exactly this text.
  const std::string written = WrittenText();
  kvx_CChunkEditTree* tree = frame->GetTree();
  // lights, opened with the right arrow, then its first entry, deleted with the Delete key.
  KeyOnList(3, WXK_RIGHT);
  wxUIActionSimulator simulator;
  // With lights open, the row below it is its first child.
  simulator.Char(WXK_DOWN);
  kvx_CChunkEditDoc::Path parent;
  int index = -1;
  // A path that is not empty means the selection has moved from the top level into a branch.
  ASSERT_TRUE(
      kvx_TestPumpUntil([&] { return tree->GetSelectedEntry(parent, index) && !parent.empty(); }));
  EXPECT_EQ(parent, kvx_CChunkEditDoc::Path{kvx_CUtilStr("lights")});
  EXPECT_EQ(index, 0);
  // The caret went to the entry.
  long col = 0;
  long line = 0;
  frame->GetTextView()->PositionToXY(frame->GetTextView()->GetInsertionPoint(), &col, &line);
  EXPECT_EQ(line, 4);
  simulator.Char(WXK_DELETE);
  ASSERT_TRUE(kvx_TestPumpUntil(
      [&] { return frame->GetDoc().GetChunk()->FindChunk("lights")->GetCount() == 0; }));
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"title", "seed", "fog", "lights", "note"}));
  EXPECT_TRUE(frame->GetTextView()->GetValue().Contains("lights {}"));
  // The text in view has to equal the written form of the changed document character for
  // character, including the emptied braces.
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText());
  EXPECT_TRUE(TitleDirty());

  simulator.Char('Z', wxMOD_CONTROL);
  ASSERT_TRUE(kvx_TestPumpUntil(
      [&] { return frame->GetDoc().GetChunk()->FindChunk("lights")->GetCount() == 1; }));
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), written);
  ASSERT_TRUE(tree->GetSelectedEntry(parent, index));
  // After the undo the selection is inside lights again, not back at the top level.
  EXPECT_EQ(parent, kvx_CChunkEditDoc::Path{kvx_CUtilStr("lights")});
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Undone");

  // Ctrl+Shift+Z is redo: the entry goes once more and the text follows.
  simulator.Char('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kvx_TestPumpUntil(
      [&] { return frame->GetDoc().GetChunk()->FindChunk("lights")->GetCount() == 0; }));
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText());
}

TEST_F(ChunkEditTest, FindMovesTheCaretToTheNextHitAndF3GoesOn) {
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPoint(0);
  wxUIActionSimulator simulator;
  simulator.Char('F', wxMOD_CONTROL);
  // Typing has to wait until the dialog is the active window; keys sent earlier could still go to
  // the text.
  ASSERT_TRUE(kvx_TestPumpUntil([&] {
    return frame->GetFindDialog() && frame->GetFindDialog()->IsShownOnScreen() &&
           frame->GetFindDialog()->IsActive();
  }));
  wxFindReplaceDialog* dialog = frame->GetFindDialog();
  wxTextCtrl* field = nullptr;
  wxWindow* findButton = dialog->FindWindow(wxID_FIND);
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* found = dynamic_cast<wxTextCtrl*>(child)) field = found;
  }
  ASSERT_NE(field, nullptr);
  ASSERT_NE(findButton, nullptr);
  // Down from the caret, unless the user says otherwise.
  wxRadioBox* direction = nullptr;
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* found = dynamic_cast<wxRadioBox*>(child)) direction = found;
  }
  ASSERT_NE(direction, nullptr);
  EXPECT_TRUE(direction->GetString(direction->GetSelection()).Contains("Down"));
  ASSERT_TRUE(kvx_TestFocus(field));
  // The field's content is awaited before the click, or the search could start with only part of
  // the word.
  simulator.Text("sun");
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return field->GetValue() == "sun"; }));
  simulator.MouseMove(findButton->GetScreenRect().GetPosition() + wxPoint(6, 6));
  simulator.MouseClick();
  const auto caretLine = [&] {
    long col = 0;
    long line = -1;
    frame->GetTextView()->PositionToXY(frame->GetTextView()->GetInsertionPoint(), &col, &line);
    return line;
  };
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return caretLine() == 4; }));
  EXPECT_EQ(frame->GetTextView()->GetStringSelection(), "sun");

  // F3 finds again with the dialog gone, from the caret and round the end.
  dialog->Close();
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetFindDialog() == nullptr; }));
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPoint(0);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return caretLine() == 0; }));
  simulator.Char(WXK_F3);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return caretLine() == 4; }));
  // Nothing follows the last position, so the downward search finds no hit and starts over from
  // the top.
  frame->GetTextView()->SetInsertionPoint(frame->GetTextView()->GetLastPosition());
  simulator.Char(WXK_F3);
  ASSERT_TRUE(kvx_TestPumpUntil(
      [&] { return caretLine() == 4 && frame->GetTextView()->GetStringSelection() == "sun"; }));
}

TEST_F(ChunkEditTest, CtrlGGoesToALineAndColumn) {
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPoint(0);
  long col = -1;
  long line = -1;
  // The wait for the caret is inside the block because the key opens the dialog only while events
  // are pumped, and the caret moves after the dialog is answered.
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char('G', wxMOD_CONTROL);
        ASSERT_TRUE(kvx_TestPumpUntil([&] {
          frame->GetTextView()->PositionToXY(frame->GetTextView()->GetInsertionPoint(), &col,
                                             &line);
          return line == 2;
        }));
      },
      wxExpectModal<wxTextEntryDialog>("3:5"));
  EXPECT_EQ(col, 4);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Line 3, column 5");
  // A line alone goes to its start.
  wxTEST_DIALOG(SendCommand(kvx_CChunkEditFrame::IdGotoLine),
                wxExpectModal<wxTextEntryDialog>("2"));
  frame->GetTextView()->PositionToXY(frame->GetTextView()->GetInsertionPoint(), &col, &line);
  // The caret came from column 4, so column 0 shows that a line without a column resets it.
  EXPECT_EQ(line, 1);
  EXPECT_EQ(col, 0);
}
