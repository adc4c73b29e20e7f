// The chunk editor's commands beyond the list's: undo and redo of every change, the text kept
// line for line in step with the chunk, what the status bar, the title, the menus and the
// preview show, File > New and Revert, recent files and a file dropped on the window.
#include <wx/wx.h>

#include "test_chunkedit_fixture.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/uiaction.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chunkedit_layout.h"
#include "chunkedit_preview.h"
#include "gui/util/gui_util_cmdid.h"
#include "support/test_focus.h"
#include "support/test_pump.h"
#include "util/ryx/util_ryxwork.h"

namespace {
using Path = kvx_CChunkEditDoc::Path;

// A chunk with entries at three depths, an empty sub-chunk and one that becomes empty.
const char kNestedText[] =
    "name = \"Harbour\";\n"
    "objects {\n"
    "  pier {\n"
    "    mesh = \"pier.mesh\";\n"
    "    material = \"brick\";\n"
    "  }\n"
    "  lamp {\n"
    "    material = \"chrome\";\n"
    "  }\n"
    "  empty {}\n"
    "}\n"
    "material = \"glass\";\n";

// Checks the layout against the writer at every entry of chunk: the line each name starts on.
void ExpectLinesAsWritten(const kvx_CUtilRyxChunk& root, const kvx_CUtilRyxChunk& chunk,
                          const Path& path, const std::vector<std::string>& lines) {
  // Entries are visited in order and sub-chunks by recursion. A failed ASSERT leaves just the
  // current call, so the callers further up go on with their remaining entries.
  for (int i = 0; i < chunk.GetCount(); ++i) {
    // FindLine is given the root and the path, so the line it returns counts from the top of the
    // whole text, even for an entry several levels down.
    const long line = kvx_CChunkEditLayout::FindLine(root, path, i);
    // These two checks guard the index into lines below, which would otherwise read outside the
    // vector.
    ASSERT_GE(line, 0);
    ASSERT_LT(line, static_cast<long>(lines.size()));
    // Two spaces for each level: an entry of objects/pier has a path of two names, so its line
    // must start with four spaces. The space after the name keeps a name from passing on a longer
    // one that starts the same, and rfind at position 0 makes this a test of the line's start.
    const std::string indent(2 * path.size(), ' ');
    EXPECT_EQ(lines[line].rfind(indent + std::string(chunk.GetName(i).GetView()) + " ", 0), 0u)
        << lines[line];
    // Null for an entry that is a plain field, which ends the recursion there.
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) {
      Path below = path;
      below.push_back(chunk.GetName(i));
      ExpectLinesAsWritten(root, *sub, below, lines);
    }
  }
}

// Right-clicks the tree's third row, chooses id in the menu and tells whether Paste above was
// enabled in it.
bool PopUpOnThirdRowAndChoose(kvx_CChunkEditFrame& frame, int id) {
  // EXPECT and not ASSERT throughout, since a fatal check can't be used in a function that returns
  // a value.
  kvx_CChunkEditTree* tree = frame.GetTree();
  EXPECT_TRUE(kvx_TestFocus(tree));
  wxTreeItemIdValue cookie;
  // GetFirstChild sets up the cookie that GetNextChild advances, so two more steps end on the row
  // with index 2.
  wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie);
  for (int i = 0; i < 2; ++i) row = tree->GetNextChild(tree->GetRootItem(), cookie);
  wxRect rect;
  // With true the rectangle is that of the label alone, in the tree's client coordinates. The
  // click goes 4 pixels into it at half its height, turned into screen coordinates for the
  // simulator.
  EXPECT_TRUE(tree->GetBoundingRect(row, rect, true));
  // Must exist before the click, so that it is in place when the menu opens.
  ContextMenuChooser peek(frame, id);
  wxUIActionSimulator simulator;
  simulator.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
  simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  // The click is an event still to be handled, so the result can't be read until the loop has run
  // and the choice is made.
  EXPECT_TRUE(kvx_TestPumpUntil([&] { return peek.chose; }));
  return peek.pasteEnabled;
}
}  // namespace

TEST_F(ChunkEditTest, TheLinesOfEveryEntryAreWhereTheWriterPutsThem) {
  for (const char* text : {kSampleText, kNestedText}) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
    ASSERT_TRUE(chunk);
    std::string written;
    kvx_CUtilRyxWork::WriteText(written, chunk.Get(), false);
    std::vector<std::string> lines;
    // Splits at the newlines and leaves them out of the pieces. This needs a text that ends in a
    // newline: without one, find returns npos and start would wrap round to 0.
    for (std::size_t start = 0; start < written.size();) {
      const std::size_t end = written.find('\n', start);
      lines.push_back(written.substr(start, end - start));
      start = end + 1;
    }
    // Counting all top-level entries must give the whole text, with the lines of nested entries
    // and closing braces included.
    EXPECT_EQ(kvx_CChunkEditLayout::CountLines(*chunk, 0, chunk->GetCount()),
              static_cast<long>(lines.size()));
    ExpectLinesAsWritten(*chunk, *chunk, {}, lines);
    // The text of a nested entry is its lines of the whole.
    const kvx_CUtilRyxChunk* objects = chunk->FindChunk("objects");
    if (!objects) continue;
    // Entry 1 of objects is lamp. It takes three lines and empty, the entry after it, takes one,
    // which makes the four lines compared below. They are taken from the whole text, so the part
    // must carry the same indent of one level.
    const long first = kvx_CChunkEditLayout::FindLine(*chunk, {kvx_CUtilStr("objects")}, 1);
    const std::string part = kvx_CChunkEditLayout::CalcText(*objects, 1, 2, 1);
    EXPECT_EQ(part, lines[first] + "\n" + lines[first + 1] + "\n" + lines[first + 2] + "\n" +
                        lines[first + 3] + "\n");
  }
}

TEST_F(ChunkEditTest, EveryChangeIsUndoneAndRedoneAndTheTextKeepsStep) {
  // Later cases start from this text too: no case saves, so the file stays as written here.
  WriteBytes(path, kNestedText);
  const Path objects{kvx_CUtilStr("objects")};
  const Path lamp{kvx_CUtilStr("objects"), kvx_CUtilStr("lamp")};
  struct Case {
    const char* name;
    // The names of the chunks from the root down to the one that holds the entry; an empty path
    // means the top level.
    Path parent;
    // The entry's place within parent, selected before the change is made.
    int index;
    std::function<void()> change;
  } const cases[] = {
      {"delete a top-level field", {}, 0, [&] { SendCommand(CmdIdDelete); }},
      {"delete a nested chunk", objects, 0, [&] { SendCommand(CmdIdDelete); }},
      {"delete the last entry of a chunk", lamp, 0, [&] { SendCommand(CmdIdDelete); }},
      {"new entry below, nested", objects, 2, [&] { SendCommand(CmdIdNewBelow); }},
      {"new entry above, deepest", lamp, 0, [&] { SendCommand(CmdIdNewAbove); }},
      {"cut and paste below, nested", objects, 0,
       [&] {
         // The selection stays on pier between the two commands, so the copy lands next to its
         // original and objects grows by one entry.
         SendCommand(CmdIdCopy);
         SendCommand(CmdIdPasteBelow);
       }},
      {"rename a nested chunk", objects, 1,
       [&] { wxTEST_DIALOG(SendCommand(CmdIdRename), wxExpectModal<wxTextEntryDialog>("post")); }},
      {"edit a nested value", lamp, 0,
       [&] {
         // The new value is typed as the file spells it, so a string needs its own quotes.
         wxTEST_DIALOG(SendCommand(CmdIdEdit), wxExpectModal<wxTextEntryDialog>("\"steel\""));
       }},
  };
  for (const Case& c : cases) {
    // Opening again gives this case an unchanged chunk, whatever the case before it did.
    ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path))) << c.name;
    // A copy, so that the state before the change can still be compared once the command has
    // worked on the document.
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = frame->GetDoc().GetChunk()->CalcCopy();
    const std::string beforeText = WrittenText();
    frame->GetTree()->SelectEntry(c.parent, c.index);
    c.change();
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> after = frame->GetDoc().GetChunk()->CalcCopy();
    // Without this, a command that did nothing would pass the undo and redo checks below.
    EXPECT_FALSE(after->IsEqual(*before)) << c.name;
    EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText()) << c.name;
    // Text put there by a command must not count as typed by the user.
    EXPECT_FALSE(frame->GetTextView()->IsModified()) << c.name;

    SendCommand(wxID_UNDO);
    EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*before)) << c.name;
    // Compared with the text saved before the change, so undo has to bring back the same
    // characters as well as an equal chunk.
    EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), beforeText) << c.name;
    SendCommand(wxID_REDO);
    EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*after)) << c.name;
    EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText()) << c.name;
    // The tree shows the chunk as it is now, the branches made afresh.
    EXPECT_EQ(frame->GetTree()->GetTopCount(), frame->GetDoc().GetChunk()->GetCount()) << c.name;
  }
  // Opening starts a history of its own: undo goes back to the file's chunk and no further.
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  // The last case above left steps behind. One delete and one undo use up the new history, so a
  // second undo must find nothing, and not a step from the earlier chunk.
  frame->GetTree()->SelectEntry({}, 0);
  SendCommand(CmdIdDelete);
  SendCommand(wxID_UNDO);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Undone");
  SendCommand(wxID_UNDO);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Nothing to undo");
  // Filled in by ReadChunkFile and not looked at here. The file is read afresh, so the comparison
  // doesn't rest on the editor's own copy.
  int format = 0;
  EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*ReadChunkFile(path, format)));
}

TEST_F(ChunkEditTest, TheTextAppliedBySaveIsOneStepToUndo) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = frame->GetDoc().GetChunk()->CalcCopy();
  // Simulated keys go to the window that has the focus.
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPointEnd();
  wxUIActionSimulator().Text("added = 1;");
  ASSERT_TRUE(
      kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue().EndsWith("added = 1;"); }));
  ASSERT_TRUE(frame->Save());
  // Typing alone is text in the view; after Save the new field is an entry of the document as
  // well.
  EXPECT_EQ(DocNames().back(), "added");
  wxUIActionSimulator().Char('Z', wxMOD_CONTROL);
  // A single Ctrl+Z must take the whole typed field away, which leaves note as the last entry
  // again.
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return DocNames().back() == "note"; }));
  EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*before));
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText());
  // Save wrote the file with the added field, so the document after undo differs from it and the
  // title must say so.
  EXPECT_TRUE(TitleDirty());
}

TEST_F(ChunkEditTest, TheHistoryKeepsItsNewestStepsOnly) {
  // Goes 20 steps past the limit, so that the oldest 20 have to be dropped.
  for (std::size_t i = 0; i < kvx_CChunkEditHistory::MaxSteps + 20; ++i) {
    ASSERT_FALSE(frame->GetDoc().New({}, 0).IsNone());
  }
  std::size_t undone = 0;
  while (!frame->GetDoc().Undo().IsNone()) ++undone;
  EXPECT_EQ(undone, kvx_CChunkEditHistory::MaxSteps);
  // The dropped steps can't be undone, so their 20 new entries stay beside the sample's five, 25
  // in all.
  EXPECT_EQ(DocNames().size(), 5u + 20u);
}

TEST_F(ChunkEditTest, ADeleteReplacesTheLinesOfItsEntryAlone) {
  // A mark on the last line, which a load of the whole text would take away.
  kvx_CChunkEditTextView* text = frame->GetTextView();
  const long last = text->XYToPosition(0, 6);
  wxTextAttr mark;
  mark.SetTextColour(*wxRED);
  ASSERT_TRUE(text->SetStyle(last, last + 4, mark));
  frame->GetTree()->SelectEntry({}, 1);
  SendCommand(CmdIdDelete);
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"title", "fog", "lights", "note"}));
  EXPECT_EQ(text->GetValue().utf8_string(), WrittenText());
  wxTextAttr style;
  // The deleted seed took one line, so the marked line has moved from 6 to 5. Column 1 lies inside
  // the four marked characters.
  ASSERT_TRUE(text->GetStyle(text->XYToPosition(1, 5), style));
  EXPECT_EQ(style.GetTextColour(), *wxRED);
}

TEST_F(ChunkEditTest, TheStatusBarTellsWhatTheLastCommandDid) {
  struct Case {
    int entry;
    int cmdId;
    const char* says;
  } const cases[] = {
      {1, CmdIdCopy, "Copied seed: 1 entry on the clipboard"},
      {2, CmdIdCopyAdd, "Copied fog: 2 entries on the clipboard"},
      {0, CmdIdClearClipboard, "Clipboard cleared"},
      {0, CmdIdCut, "Cut title: 1 entry on the clipboard"},
      {0, CmdIdPasteBelow, "Pasted 1 entry"},
      {1, CmdIdDelete, "Deleted title"},
      {0, CmdIdNewAbove, "Added a new entry"},
  };
  // The cases build on each other, and each index counts in the list the last one left. Cutting
  // title puts seed first, pasting below it brings title back at index 1, and that is the entry
  // the delete names.
  for (const Case& c : cases) {
    frame->GetTree()->SelectEntry({}, c.entry);
    SendCommand(c.cmdId);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), c.says);
  }
  // Selecting an entry names it.
  KeyOnList(3, WXK_RIGHT);
  // After the cases the list is the new entry, seed, fog, lights, note, so row 3 is lights. Right
  // opens the branch and Down steps to its first child.
  wxUIActionSimulator().Char(WXK_DOWN);
  EXPECT_TRUE(
      kvx_TestPumpUntil([&] { return frame->GetStatusBar()->GetStatusText() == "lights/sun"; }));
}

TEST_F(ChunkEditTest, ActivatingTheWindowShowsAFileThatIsGoneInTheTitle) {
  wxFrame* other = OtherWindow();
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));
  // The file has to vanish while another window is active, so that coming back to the editor is
  // what makes it look.
  ASSERT_TRUE(kvx_TestFocus(other));
  std::remove(path.c_str());
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));
  EXPECT_TRUE(kvx_TestPumpUntil([&] {
    return frame->GetTitle() == "( level.ryx ) - Chunk editor";
  })) << frame->GetTitle();
}

TEST_F(ChunkEditTest, ThePreviewShowsNoEmptySquares) {
  ASSERT_TRUE(::mkdir((folder + "/textures").c_str(), 0755) == 0);
  // The length 18 is given because the bytes hold zeros, and a string made without it would end at
  // the first.
  WriteBytes(folder + "/small.tga",
             std::string("\0\0\3\0\0\0\0\0\0\0\0\0\4\0\2\0\x08\x20", 18) + std::string(8, '\x40'));
  WriteBytes(path, "plain = 1;\nsmall = \"small.tga\";\n");
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  // Entry 0 comes a second time to show that the views go away again after an image, and not just
  // that they start hidden.
  for (const int entry : {0, 1, 0}) {
    frame->GetTree()->SelectEntry({}, entry);
    EXPECT_EQ(frame->GetPreview()->HasImage(), entry == 1);
    EXPECT_EQ(frame->GetPreview()->IsShowingViews(), entry == 1) << entry;
    // Shown, the views get their room: 128 pixels and a border.
    if (entry == 1) {
      EXPECT_GT(frame->GetPreview()->GetSize().y, 128);
    }
  }
}

TEST_F(ChunkEditTest, MenusOfferOnlyTheCommandsThatApply) {
  const auto enabled = [&](int id) {
    // Menu items get their state from update events, so these are sent before asking; otherwise
    // the answer could be from before the last command.
    frame->UpdateWindowUI();
    return frame->GetMenuBar()->IsEnabled(id);
  };
  EXPECT_FALSE(enabled(wxID_SAVE));
  EXPECT_FALSE(enabled(wxID_UNDO));
  EXPECT_FALSE(enabled(wxID_REDO));
  frame->GetTree()->SelectEntry({}, 3);  // lights, a chunk: no value to edit
  EXPECT_FALSE(enabled(CmdIdEdit));
  frame->GetTree()->SelectEntry({}, 0);
  EXPECT_TRUE(enabled(CmdIdEdit));
  SendCommand(CmdIdNewBelow);
  EXPECT_TRUE(enabled(wxID_SAVE));
  EXPECT_TRUE(enabled(wxID_UNDO));
  // Redo has something to offer once a step has been undone.
  SendCommand(wxID_UNDO);
  EXPECT_TRUE(enabled(wxID_REDO));
}

// One popup a test: GDK holds a closed popup's grab until the X server confirms, and a popup
// opened before that closes at once.
TEST_F(ChunkEditTest, TheContextMenuOffersNoPasteWithAnEmptyClipboard) {
  // The answer is whether Paste above was enabled, so false is what an empty clipboard must give.
  EXPECT_FALSE(PopUpOnThirdRowAndChoose(*frame, CmdIdCopy));
  EXPECT_TRUE(kvx_TestPumpUntil([&] { return frame->GetDoc().GetClipboardCount() == 1; }));
}

TEST_F(ChunkEditTest, TheContextMenuOffersPasteWithSomethingOnTheClipboard) {
  frame->GetTree()->SelectEntry({}, 0);
  SendCommand(CmdIdCopy);
  // Entry 0 is still selected from the copy, but the popup opens on the third row.
  EXPECT_TRUE(PopUpOnThirdRowAndChoose(*frame, CmdIdPasteAbove));
  EXPECT_TRUE(kvx_TestPumpUntil([&] { return DocNames().size() == 6; }));
  // The paste went above the row clicked: title, seed, title_2, fog, lights, note. Had it followed
  // the old selection, the copy would be at index 0. The suffix keeps it apart from the title
  // already there.
  EXPECT_EQ(DocNames()[2], "title_2");
}

TEST_F(ChunkEditTest, FileNewStartsAnEmptyChunkAndRevertGoesBackToTheFile) {
  SendCommand(CmdIdNewBelow);
  wxString message;
  // Revert asks, since the changes would be lost.
  wxTEST_DIALOG(SendCommand(wxID_REVERT), AnswerBox(wxID_YES, message));
  EXPECT_TRUE(message.Contains("Revert to")) << message;
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"title", "seed", "fog", "lights", "note"}));
  EXPECT_FALSE(TitleDirty());

  // Revert left nothing unsaved, so a new change is needed for File > New to ask about.
  SendCommand(CmdIdNewBelow);
  // Ctrl+Shift+N: the unsaved change is let go.
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  // The key is sent and waited for inside the macro, because the box opens while the events are
  // handled and the answer must be ready by then.
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_TRUE(kvx_TestPumpUntil([&] { return DocNames().empty(); }));
      },
      AnswerBox(wxID_NO, message));
  EXPECT_TRUE(message.Contains("new chunk")) << message;
  EXPECT_EQ(frame->GetTitle(), "untitled - Chunk editor");
  EXPECT_TRUE(frame->GetTextView()->IsEmpty());
  EXPECT_EQ(frame->GetTree()->GetTopCount(), 0);
  // Answering No must leave the file on disk as it was.
  EXPECT_EQ(ReadBytes(path), kSampleText);
}

TEST_F(ChunkEditTest, RecentFilesAreKeptInTheUsersConfigFolderAndOpen) {
  const std::string other = folder + "/other.ryx";
  WriteBytes(other, "other = 1;\n");
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(other)));
  // Both files are expected: path was open before this test opened the other one.
  const std::string config = ReadBytes(configFolder + "/korvex-chunkedit/recent.ini");
  EXPECT_NE(config.find(other), std::string::npos) << config;
  EXPECT_NE(config.find(path), std::string::npos) << config;

  // Another window lists them, newest first, and opens one.
  auto* second = new kvx_CChunkEditFrame(&env);
  // A failed ASSERT returns from the test at once, and the destructor still takes the second
  // window down then.
  struct DestroyOnExit {
    wxFrame* window;
    ~DestroyOnExit() {
      window->Destroy();
      // Destroy on a frame is put off until the event loop is next idle, so pending work is run
      // before the test ends.
      kvx_TestPumpPending();
    }
  } destroySecond{second};
  wxMenuItem* first = second->GetMenuBar()->FindItem(wxID_FILE1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetItemLabelText().Contains("other.ryx")) << first->GetItemLabelText();
  // The second place holds the older file, path, so the window must open that and not the file
  // listed first.
  wxCommandEvent open(wxEVT_MENU, wxID_FILE2);
  second->GetEventHandler()->ProcessEvent(open);
  EXPECT_EQ(second->GetDoc().GetPath().GetView(), path);
}

TEST_F(ChunkEditTest, AFileDroppedOnTheWindowOpens) {
  const std::string other = folder + "/other.ryx";
  WriteBytes(other, "other = 1;\n");
  // The text view is a window of its own and needs its own drop target, so both are tried.
  for (wxWindow* window :
       {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(frame->GetTextView())}) {
    // Goes back to the first file, or the second round would find other.ryx open already and prove
    // nothing.
    ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
    auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    files.Add(wxString::FromUTF8(other));
    // Calls the target as a drop would, without a real drag. The file may be opened after this
    // returns, hence the wait.
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_TRUE(kvx_TestPumpUntil([&] { return DocNames() == std::vector<std::string>{"other"}; }));
  }
}

TEST_F(ChunkEditTest, ChooseValueOffersTheValuesOfSameNamedFieldsInEveryChunk) {
  WriteBytes(path, kNestedText);
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  // Entry 1 of pier is its material; entry 0 is mesh.
  frame->GetTree()->SelectEntry({kvx_CUtilStr("objects"), kvx_CUtilStr("pier")}, 1);
  std::vector<std::string> offered;
  wxTEST_DIALOG(SendCommand(kvx_CChunkEditFrame::IdChooseValue),
                ExpectDialogTitled("Choose value", [&](wxDialog* dialog) {
                  for (wxWindow* child : dialog->GetChildren()) {
                    if (auto* combo = dynamic_cast<wxComboBox*>(child)) {
                      for (unsigned i = 0; i < combo->GetCount(); ++i) {
                        offered.push_back(combo->GetString(i).utf8_string());
                      }
                      // Typed with quotes although the list shows its strings without them; the
                      // field checked below then holds glass bare.
                      combo->SetValue("\"glass\"");
                    }
                  }
                  return static_cast<int>(wxID_OK);
                }));
  // One value from pier, one from lamp and one from the top level. The value of mesh is absent,
  // since its name differs.
  EXPECT_EQ(offered, (std::vector<std::string>{"brick", "chrome", "glass"}));
  EXPECT_EQ(frame->GetDoc()
                .GetChunk()
                ->FindChunk("objects")
                ->FindChunk("pier")
                ->FindField("material")
                ->GetStr(0),
            "glass");
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText());
}

TEST_F(ChunkEditTest, ReadingLoadingAndSavingSayWhatTheyDoUnderABusyCursor) {
  // Every text the status bar is given, and whether the busy cursor was on then.
  class RecordingStatusBar : public wxStatusBar {
   public:
    explicit RecordingStatusBar(wxWindow* parent) : wxStatusBar(parent) {}
    std::vector<std::pair<std::string, bool>> texts;
    // Noted before the base class draws, so the busy state is the one at the time the text was
    // set.
    void DoUpdateStatusText(int number) override {
      texts.emplace_back(GetStatusText(number).utf8_string(), wxIsBusy());
      wxStatusBar::DoUpdateStatusText(number);
    }
  };
  auto* bar = new RecordingStatusBar(frame);
  wxStatusBar* old = frame->GetStatusBar();
  // SetStatusBar doesn't delete the bar it replaces. The old one is deleted after the switch, so
  // the frame never points to a bar that is gone.
  frame->SetStatusBar(bar);
  delete old;
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  SendCommand(CmdIdNewBelow);
  ASSERT_TRUE(frame->Save());
  const std::vector<std::pair<std::string, bool>> expected = {
      {"Reading level.ryx ...", true},
      {"Loading level.ryx ...", true},
      {"Saving level.ryx ...", true},
  };
  std::vector<std::pair<std::string, bool>> busy;
  // Progress texts are told from the others by their three dots, so the message about the new
  // entry is left out of the comparison.
  for (const auto& text : bar->texts) {
    if (text.first.find("...") != std::string::npos) busy.push_back(text);
  }
  EXPECT_EQ(busy, expected);
  // The busy cursor has to be off again once the work is over.
  EXPECT_FALSE(wxIsBusy());
  EXPECT_EQ(bar->texts.back().first, "Saved " + path);
}

TEST_F(ChunkEditTest, CtrlZRightAfterTypingTakesTheTypingBack) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = frame->GetDoc().GetChunk()->CalcCopy();
  const std::string written = WrittenText();
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPointEnd();
  wxUIActionSimulator simulator;
  simulator.Text("typed = 2;");
  ASSERT_TRUE(
      kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue().EndsWith("typed = 2;"); }));
  // No save comes between the typing and the undo, so the typed text is still in the view alone
  // when the key arrives.
  simulator.Char('Z', wxMOD_CONTROL);
  ASSERT_TRUE(
      kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue().utf8_string() == written; }));
  EXPECT_TRUE(frame->GetDoc().GetChunk()->IsEqual(*before));
  // And back again, as the chunk the typing made.
  simulator.Char('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return DocNames().back() == "typed"; }));
  // After redo the view shows the chunk as the writer puts it, and not the raw characters typed.
  EXPECT_EQ(frame->GetTextView()->GetValue().utf8_string(), WrittenText());
}

TEST_F(ChunkEditTest, FindGoesEitherWayRoundTheEndsWithCaseAndWholeWords) {
  kvx_CChunkEditTextView* text = frame->GetTextView();
  // Searching leaves the text alone, so offsets worked out from this copy hold for all the cases.
  const wxString value = text->GetValue();
  struct Case {
    const char* what;
    bool up;
    bool matchCase;
    bool wholeWord;
    long expected;  // where the hit starts; -1 for none
  } const cases[] = {
      {"e", false, true, false, static_cast<long>(value.find("e"))},
      {"e", true, true, false, static_cast<long>(value.rfind("e"))},  // round the start
      {"HARBOUR", false, true, false, -1},
      {"HARBOUR", false, false, false, static_cast<long>(value.find("Harbour"))},
      {"ti", false, false, true, -1},  // inside "title" and "directional" only
      {"sun", false, false, true, static_cast<long>(value.find("sun"))},
  };
  for (const Case& c : cases) {
    // With the caret at the start, a search upward has nothing before it and must go round to the
    // last hit, which is what rfind gives.
    text->SetSelection(0, 0);
    const bool found = text->Find(c.what, c.up, c.matchCase, c.wholeWord);
    EXPECT_EQ(found, c.expected >= 0) << c.what;
    long from = -1;
    long to = -1;
    text->GetSelection(&from, &to);
    if (c.expected >= 0) {
      EXPECT_EQ(from, c.expected) << c.what;
      // The selection has to cover the hit exactly, from its start to its length.
      EXPECT_EQ(to - from, static_cast<long>(std::strlen(c.what))) << c.what;
    } else {
      EXPECT_EQ(from, to) << c.what;  // the selection as it was
    }
  }
  // From a hit, the next one down.
  text->SetSelection(0, 0);
  ASSERT_TRUE(text->Find("e", false, true, false));
  // Starts from the hit the first search selected and must pass it, or it would find the same
  // letter again.
  ASSERT_TRUE(text->Find("e", false, true, false));
  long from = -1;
  long to = -1;
  text->GetSelection(&from, &to);
  EXPECT_EQ(from, static_cast<long>(value.find("e", value.find("e") + 1)));
}
