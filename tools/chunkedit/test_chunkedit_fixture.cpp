/*
 * Builds the surroundings each test runs in and gives tests the means to drive the editor and
 * judge the outcome. SetUp makes the folders and opens the sample in a new window, and TearDown
 * destroys the windows before it deletes the folders. In between, tests act through commands, keys
 * and expected dialogs, then compare the document's entries with what is read back from disk. That
 * reading goes around the window, so a save is judged by the file alone.
 */
#include "test_chunkedit_fixture.h"

#include <dirent.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gui/util/gui_util_cmdid.h"
#include "support/test_focus.h"
#include "support/test_popup.h"
#include "support/test_pump.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_filestream.h"

// Five top-level entries: strings, numbers, a list of two values and a nested block. The last
// string holds a two-byte UTF-8 character, so a change of encoding would show in the bytes.
const char ChunkEditTest::kSampleText[] =
    "title = \"Harbour\";\n"
    "seed = 7;\n"
    "fog = 0.25, 1e-3;\n"
    "lights {\n"
    "  sun = \"directional\";\n"
    "}\n"
    "note = \"caf\xC3\xA9\";\n";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ChunkEditTest::ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates an existing file in place, so it stays the same file with the same mode. The stream is
// a temporary that closes at the end of the statement, so the bytes are written before the caller
// goes on.
void ChunkEditTest::WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> ChunkEditTest::ReadChunkFile(const std::string& path, int& format) {
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(nullptr, kvx_CUtilStr(path), kvx_CUtilFileStream::ModeRead);
  return kvx_CUtilRyxWork::ReadStream(nullptr, {}, stream.Get(), true, format);
}

// Names come in the chunk's order and from the top level only: the sample gives lights but not the
// sun inside it.
std::vector<std::string> ChunkEditTest::NamesOf(const kvx_CUtilRyxChunk& chunk) {
  std::vector<std::string> names;
  for (int i = 0; i < chunk.GetCount(); ++i) names.emplace_back(chunk.GetName(i).GetView());
  return names;
}

std::vector<std::string> ChunkEditTest::EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // readdir promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A failed stat fails the test but does not end it, and the caller then gets a zeroed struct.
struct stat ChunkEditTest::StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

ExpectDialogTitled ChunkEditTest::AnswerBox(int id, wxString& message) {
  // The box fills message later, through a reference, so the caller's string must outlive the
  // expectation.
  return ExpectDialogTitled("Chunk editor", [id, &message](wxDialog* dialog) {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    // Another kind of dialog under the same title leaves this marker, so the caller's check of the
    // wording fails and prints it.
    message = box ? box->GetMessage() : "(not a message box)";
    return id;
  });
}

void ChunkEditTest::SetUp() {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/chunkedit-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  folder = pattern;
  char configPattern[] = "/tmp/chunkedit-config-XXXXXX";
  ASSERT_NE(::mkdtemp(configPattern), nullptr);
  configFolder = configPattern;
  // Set before the frame is made, so the editor never sees the user's own settings folder.
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1), 0);
  path = folder + "/level.ryx";
  WriteBytes(path, kSampleText);
  frame = new kvx_CChunkEditFrame(&env);
  frame->Show();
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->IsShownOnScreen(); }));
}

void ContextMenuChooser::Notify() {
  wxMenu* menu = frame.GetOpenContextMenu();
  if (!menu || !kvx_TestIsMenuShown(menu)) {
    if (++ticks > 250) Stop();
    return;
  }
  // Stopped before the item is activated, so no later tick can choose a second time.
  Stop();
  chose = true;
  pasteEnabled = menu->IsEnabled(CmdIdPasteAbove);
  kvx_TestActivateMenuItem(menu, id);
}

wxFrame* ChunkEditTest::OtherWindow() {
  if (!other) other = new wxFrame(nullptr, wxID_ANY, "Another window");
  return other;
}

void ChunkEditTest::TearDown() {
  if (other) other->Destroy();
  // Destroy sends no close event, so nothing asks about unsaved changes.
  frame->Destroy();
  // Destroy only queues a top-level window for deletion, so pending events are run to finish it
  // before the folders go.
  kvx_TestPumpPending();
  // A test may have taken write permission from the folder.
  std::system(
      ("chmod -R u+rwx '" + folder + "'; rm -rf '" + folder + "' '" + configFolder + "'").c_str());
}

std::vector<std::string> ChunkEditTest::DocNames() const {
  return NamesOf(*frame->GetDoc().GetChunk());
}

std::string ChunkEditTest::WrittenText() const {
  std::string text;
  kvx_CUtilRyxWork::WriteText(text, frame->GetDoc().GetChunk(), false);
  return text;
}

void ChunkEditTest::KeyOnList(int index, int key, int modifiers) {
  frame->GetTree()->SelectEntry({}, index);
  // The simulator types into whatever has the focus, so the list must have it first.
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));
  wxUIActionSimulator().Char(key, modifiers);
}

void ChunkEditTest::BreakText() {
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPointEnd();
  wxUIActionSimulator().Text("oops {");
  // Typed keys arrive as events, so this waits for the last character, by which time the unclosed
  // brace is in the text.
  ASSERT_TRUE(kvx_TestPumpUntil([&] { return frame->GetTextView()->GetValue().EndsWith("{"); }));
}

// Goes by the name as well as the star, so it is false under any other file name, even with
// unsaved edits.
bool ChunkEditTest::TitleDirty() const {
  return frame->GetTitle().StartsWith("level.ryx*");
}

void ChunkEditTest::SendCommand(int id) {
  wxCommandEvent command(wxEVT_MENU, id);
  command.SetEventObject(frame);
  // The handler runs before this returns, so callers can check the result at once. A command that
  // opens a dialog has to be wrapped in wxTEST_DIALOG.
  frame->GetEventHandler()->ProcessEvent(command);
}
