// A frame that edits one data chunk as text. The chunk text control shows the chunk, the title
// marks unsaved edits, and File > Store (Ctrl+S) reads the text back into the chunk with
// StoreCheck, which on a syntax error puts the caret on it and asks whether to keep the old
// data.
//
// Built with the project as example_chunk_frame; run it without arguments.
#include <wx/wx.h>

#include <functional>
#include <utility>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_decor.h"
#include "gui/util/gui_util_ryxtextctrl.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"

namespace {
const char kSampleText[] =
    "name = \"Crate\";\n"
    "size = 1.5, 1.0, 1.5;\n"
    "material {\n"
    "  shader = \"lit_opaque\";\n"
    "  albedo = \"textures/brick.tga\";\n"
    "}\n";

// The chunk the frame starts with; without a handler, a syntax error would be thrown.
kvx_CUtilPtr<kvx_CUtilRyxChunk> SampleChunk() {
  return kvx_CUtilRyxWork::ReadText(nullptr, "sample.ryx", kSampleText);
}

// Told of every edit the user makes; the control's own loading tells nothing.
class EditNotif : public kvx_CGuiUtilRyxTextCtrlNotif {
 public:
  explicit EditNotif(std::function<void()> onEdit) : onEdit(std::move(onEdit)) {}
  void NotifTextChanged() override { onEdit(); }

 private:
  std::function<void()> onEdit;
};

class ChunkFrame : public wxFrame {
 public:
  // env must outlive the frame; the frame holds its own reference to chunk.
  ChunkFrame(kvx_CGuiInterfEnv* env, kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& name)
      : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(600, 400)),
        chunk(chunk),
        name(name) {
    auto* file = new wxMenu;
    file->Append(wxID_SAVE, "&Store\tCtrl+S", "Read the text back into the chunk");
    file->Append(wxID_CLOSE, "&Close\tCtrl+W");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    SetMenuBar(bar);
    CreateStatusBar();

    text = new kvx_CGuiUtilRyxTextCtrl(this, env);
    text->SetNotif(&notif);
    text->Load(chunk);
    UpdateTitle();

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Store(); }, wxID_SAVE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
  }

  // The text back into the frame's chunk; true when the chunk is the text's now. On a syntax
  // error StoreCheck has asked the user: No (false) goes back to the text with the caret on
  // the error; Yes (true, with the chunk as it was) keeps the old data and leaves the text.
  bool Store() {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> stored = chunk;
    if (!text->StoreCheck(stored)) {
      SetStatusText("Correct the text and store again");
      return false;
    }
    if (stored == chunk) {
      SetStatusText("The text has an error; the data is as it was before the edit");
      return false;
    }
    chunk = stored;
    dirty = false;
    // The stored chunk in the writer's own form; the caret keeps its line and column.
    text->Load(chunk.Get());
    UpdateTitle();
    SetStatusText(wxString::Format("Stored %d entries", chunk->GetCount()));
    return true;
  }

  kvx_CUtilRyxChunk* GetChunk() const { return chunk.Get(); }
  kvx_CGuiUtilRyxTextCtrl* GetTextCtrl() const { return text; }

 private:
  void UpdateTitle() {
    SetTitle(kvx_GuiInterfWxStrOfEngStr(kvx_CGuiUtilDecor::CalcDirty(name, dirty)));
  }

  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  kvx_CUtilStr name;
  bool dirty = false;
  // Goes before the control (a child, destroyed by the base class): the control's eye on it
  // then turns null by itself.
  EditNotif notif{[this] {
    if (!dirty) {
      dirty = true;
      UpdateTitle();
    }
  }};
  kvx_CGuiUtilRyxTextCtrl* text = nullptr;
};
}  // namespace

class ChunkFrameApp : public wxApp {
 public:
  bool OnInit() override {
    (new ChunkFrame(&env, SampleChunk().Get(), "sample.ryx"))->Show();
    return true;
  }

 private:
  // The application object outlives every window, so the environment does too.
  kvx_CGuiInterfEnvStd env;
};

wxIMPLEMENT_APP(ChunkFrameApp);
