#pragma once
// The fixture of the chunk editor's end-to-end tests: a folder of its own holding level.ryx,
// open in a shown editor window, and a settings folder of its own (XDG_CONFIG_HOME), so that no
// test touches the user's recent files.
#include "support/test_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "chunkedit_frame.h"
#include "chunkedit_tree.h"
#include "gui/interf/gui_interf_envstd.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxchunk.h"

// Chooses an item of the frame's context menu once it is on screen, as a click does, after
// noting whether Paste above is enabled in it; closes it after a bound so that a test fails
// instead of hanging.
class ContextMenuChooser : public wxTimer {
 public:
  ContextMenuChooser(kvx_CChunkEditFrame& frame, int id) : frame(frame), id(id) { Start(20); }
  bool chose = false;
  bool pasteEnabled = false;
  void Notify() override;

 private:
  kvx_CChunkEditFrame& frame;
  int id;
  int ticks = 0;
};

class ChunkEditTest : public ::testing::Test {
 protected:
  static const char kSampleText[];

  static std::string ReadBytes(const std::string& path);
  static void WriteBytes(const std::string& path, const std::string& bytes);
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadChunkFile(const std::string& path, int& format);
  static std::vector<std::string> NamesOf(const kvx_CUtilRyxChunk& chunk);
  // The names a folder holds, sorted.
  static std::vector<std::string> EntriesOf(const std::string& folder);
  static struct stat StatOf(const std::string& path);
  // Expects the editor's message box, answers it with id and keeps its text in message.
  static ExpectDialogTitled AnswerBox(int id, wxString& message);

  void SetUp() override;
  void TearDown() override;

  std::vector<std::string> DocNames() const;
  // The writer's text of the document's chunk, which the text shows after every command.
  std::string WrittenText() const;
  // Focuses the list on entry index and types a key there.
  void KeyOnList(int index, int key, int modifiers = 0);
  void BreakText();
  bool TitleDirty() const;
  // The command reaches the window as one from its menus or keys does.
  void SendCommand(int id);
  // A second window, made at the first call and gone with the test, to activate the editor's
  // window again from.
  wxFrame* OtherWindow();

  kvx_CGuiInterfEnvStd env;
  std::string folder;
  std::string configFolder;
  std::string path;
  kvx_CChunkEditFrame* frame = nullptr;
  wxFrame* other = nullptr;
};
