/*
 * Joins one chunk document to the window that edits it twice over, as text on the right and as a
 * tree of entries on the left. Typing stays in the text view until StoreText reads it back into
 * the document, so the commands that work on the chunk store first and stop when the text does not
 * read. A change then comes back as a Change record, which ShowChange applies to the text, the
 * tree and the preview in that order. Opening, reverting and saving replace or write the whole
 * document, with questions about unsaved work and changes on disk asked before anything is lost.
 */
#include "chunkedit_frame.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "chunkedit_preview.h"
#include "chunkedit_recent.h"
#include "chunkedit_tree.h"
#include "gui/interf/gui_interf_envstd.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_accel.h"
#include "gui/util/gui_util_cmdid.h"
#include "gui/util/gui_util_ctxmenu.h"
#include "gui/util/gui_util_decor.h"
#include "gui/util/gui_util_helpbutton.h"
#include "gui/util/gui_util_ryxdata.h"
#include "gui/util/gui_util_ryxfile.h"
#include "gui/util/gui_util_stddlg.h"
#include "util/cont/util_array.h"
#include "util/file/util_filesystem.h"
#include "util/ryx/util_ryxfield.h"

namespace {
const char kHelpContext[] = "chunkedit";
const char kFileTypes[] = "Chunk files (*.ryx)|*.ryx|All files|*";

wxString WxOf(const kvx_CUtilStr& text) {
  return kvx_GuiInterfWxStrOfEngStr(text);
}
kvx_CUtilStr EngOf(const wxString& text) {
  return kvx_GuiInterfEngStrOfWxStr(text);
}

// The folder part of a path, "." for a bare name.
kvx_CUtilStr FolderOf(const kvx_CUtilStr& path) {
  const std::string_view text = path.GetView();
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A file directly under the root keeps its slash: "/a.ryx" has its last slash at 0 and gives
  // "/", while "x/a.ryx" has it at 1 and gives "x".
  return kvx_CUtilStr(text.substr(0, slash ? slash : 1));
}

wxString NameOf(const kvx_CUtilStr& path) {
  return WxOf(kvx_CUtilFilesystem::GetName(path));
}

// "1 entry", "2 entries".
wxString Entries(int count) {
  return wxString::Format(count == 1 ? "%d entry" : "%d entries", count);
}

// An entry's path: the names from the root joined by '/', as the path access and
// kvx_CUtilRyxWork::ChunkConvertInfo take it.
kvx_CUtilStr PathText(const kvx_CChunkEditDoc::Path& parent, const kvx_CUtilStr& name) {
  // With parent {"a", "b"} and name "c" the result is "a/b/c"; an empty parent, meaning the root
  // chunk, gives just "c".
  kvx_CUtilStr text;
  for (const kvx_CUtilStr& part : parent) text = text + part + "/";
  return text + name;
}

// Every distinct one-string value of the fields called name, anywhere in the chunk tree.
void CollectValues(const kvx_CUtilRyxChunk& chunk, std::string_view name,
                   std::set<std::string>& values) {
  // Sub-chunks are searched whatever they are called, and one that is itself called name adds no
  // value of its own. The set drops duplicates and keeps the values sorted, which is the order
  // ChooseValue offers them in.
  for (int i = 0; i < chunk.GetCount(); ++i) {
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) {
      CollectValues(*sub, name, values);
    } else if (chunk.GetName(i).GetView() == name && chunk.GetField(i)->IsSingleStr()) {
      values.insert(std::string(chunk.GetField(i)->GetStrView(0)));
    }
  }
}

// Whether entry index is a field holding one string, the entries the dialogs edit and the
// preview shows. A sub-chunk is not asked about: the path access reports it as the wrong kind.
bool HasStrAt(kvx_CUtilRyxChunk* chunk, int index) {
  // A null chunk and a negative index are accepted, because those are the values callers hold when
  // GetSelected finds nothing. An index past the end is not tested here, so it must come from the
  // current chunk.
  if (!chunk || index < 0 || chunk->IsChunk(index)) return false;
  return kvx_CGuiUtilRyxData::HasStr(nullptr, {}, chunk, chunk->GetName(index));
}

// Gives a variable a value for a scope, and its old value back on every way out.
template <class T>
class ScopedValue {
 public:
  // The variable is held by reference and must outlive this object. Since the destructor does the
  // restoring, an exception also puts the old value back, and nested scopes unwind to the value
  // each of them found. A copy would restore twice, hence the deleted copy operations.
  ScopedValue(T& variable, T value) : variable(variable), old(variable) { variable = value; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable = old; }

 private:
  T& variable;
  T old;
};

// The busy cursor and a status text while a long step runs; the status bar is painted before
// the step starts.
class BusyStatus {
 public:
  // The frame must already have its status bar. The cursor lasts as long as the object, so callers
  // put it in a block of its own that ends before a message box can open; the status text stays
  // until something else is written.
  BusyStatus(wxFrame& frame, const wxString& text) {
    frame.SetStatusText(text);
    frame.GetStatusBar()->Update();
  }

 private:
  wxBusyCursor cursor;
};

kvx_CUtilStr Quoted(const kvx_CUtilStr& path) {
  return "\"" + path + "\"";
}

// The file a file dialog closed with. GTK's GetPath gives nothing unless the dialog was on
// screen (a test answers it before it shows); folder and name are there either way.
kvx_CUtilStr PathOf(const wxFileDialog& dialog) {
  return EngOf(wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath());
}

// The commands of the entry list, as its context menu offers them.
void AppendListCommands(kvx_CGuiInterfEnv* env, kvx_CGuiUtilCtxMenu& menu) {
  // Shared by the popup in OnTreeMenu and by CalcActionName, which builds the same menu again just
  // to look up a label. A command added here therefore gets its name in failure messages as well.
  kvx_CGuiUtilCtxMenu::AppendEdit(env, &menu);
  kvx_CGuiUtilCtxMenu::AppendRename(env, &menu);
  kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
  kvx_CGuiUtilCtxMenu::AppendListBasicAdd(env, &menu);
  kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
  kvx_CGuiUtilCtxMenu::AppendListNew(env, &menu);
}

// A menu item's label as a name in a sentence: no mnemonic, no "..." of a dialog to come.
wxString NameOfItem(const wxMenuItem& item) {
  wxString label = item.GetItemLabelText();
  // EndsWith writes the rest back into label when the suffix is there and otherwise leaves it
  // alone: "&Go to line...\tCtrl+G" ends up as "Go to line" in quotes.
  label.EndsWith("...", &label);
  return "\"" + label + "\"";
}

wxString HelpText(std::string_view topic) {
  // Any topic other than "entries" falls through to the general text, so "overview" needs no
  // branch of its own.
  if (topic == "entries") {
    return "The tree shows the chunk's entries, sub-chunks as branches; selecting one puts the "
           "caret on it in the text. Right-click for the commands, or use the keys while the "
           "tree has the focus: F2 rename, Ctrl+C / Ctrl+Insert copy, Ctrl+Shift+C copy and "
           "add, Ctrl+X / Ctrl+Delete cut, Ctrl+V / Shift+Insert paste above, Ctrl+Shift+V "
           "paste below, Ctrl+N / Ctrl+Alt+N new above / below, Delete delete, Ctrl+Y / "
           "Shift+Delete clear the clipboard. Each acts within the entry's own chunk; Ctrl+Z "
           "undoes it, Ctrl+Shift+Z redoes it.";
  }
  return "Edit the chunk as text on the right; File > Save reads it back and points at the "
         "first syntax error. File > Format chooses how the file is saved. Ctrl+F finds, F3 "
         "finds the next, Ctrl+G goes to a line or line:column.";
}

// Opens the first file dropped on the window, once the drop is over.
class FileDrop : public wxFileDropTarget {
 public:
  FileDrop(wxEvtHandler* owner, std::function<void(const wxString&)> open)
      : owner(owner), open(std::move(open)) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    if (files.empty()) return false;
    // A question about unsaved changes would run inside the drag's own handling.
    owner->CallAfter([open = open, file = files[0]] { open(file); });
    return true;
  }

 private:
  wxEvtHandler* owner;
  std::function<void(const wxString&)> open;
};
}  // namespace

// Marks the document changed while the typing is still in the text view alone. ConfirmDiscard
// relies on this: it asks the document whether there is anything to lose and does not look at the
// text view.
void kvx_CChunkEditFrame::TextNotif::NotifTextChanged() {
  frame.doc.SetDirty();
  frame.UpdateTitle();
}

// The order of the build steps matters. The menus create the recent list, the layout creates the
// tree and text view that the drop targets and ShowChunk use, and the status bar has to exist
// before the first status text.
kvx_CChunkEditFrame::kvx_CChunkEditFrame(kvx_CGuiInterfEnvStd* env)
    : wxFrame(nullptr, wxID_ANY, "Chunk editor", wxDefaultPosition, wxSize(1100, 720)),
      env(env),
      textNotif(*this) {
  BuildMenus();
  BuildLayout();
  CreateStatusBar();
  // The function captures this frame, so the destructor has to take it out again; env must
  // therefore outlive the frame.
  env->SetHelpFunc([this](const kvx_CUtilStr&, const kvx_CUtilStr& topic) { ShowHelpText(topic); });
  Bind(wxEVT_MENU, &kvx_CChunkEditFrame::OnMenu, this);
  Bind(wxEVT_UPDATE_UI, &kvx_CChunkEditFrame::OnUpdateUI, this);
  Bind(wxEVT_CLOSE_WINDOW, &kvx_CChunkEditFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &kvx_CChunkEditFrame::OnActivate, this);
  Bind(wxEVT_FIND, &kvx_CChunkEditFrame::OnFind, this);
  Bind(wxEVT_FIND_NEXT, &kvx_CChunkEditFrame::OnFind, this);
  Bind(wxEVT_FIND_CLOSE, &kvx_CChunkEditFrame::OnFind, this);
  const auto open = [this](const wxString& file) { OpenAsked(EngOf(file)); };
  for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(tree),
                           static_cast<wxWindow*>(textView)}) {
    // A window takes ownership of its drop target and deletes it, which is why each of the three
    // gets a new one instead of sharing.
    window->SetDropTarget(new FileDrop(this, open));
  }
  ShowChunk();
  SetStatusText("New chunk");
}

kvx_CChunkEditFrame::~kvx_CChunkEditFrame() {
  env->SetHelpFunc({});
}

void kvx_CChunkEditFrame::BuildMenus() {
  auto* file = new wxMenu();
  // Ctrl+N is the tree's New entry.
  file->Append(wxID_NEW, "&New\tCtrl+Shift+N");
  file->Append(wxID_OPEN, "&Open...\tCtrl+O");
  auto* recentMenu = new wxMenu();
  file->AppendSubMenu(recentMenu, "Open &Recent");
  file->Append(wxID_SAVE, "&Save\tCtrl+S");
  file->Append(wxID_SAVEAS, "Save &As...\tCtrl+Shift+S");
  file->Append(wxID_REVERT, "Re&vert");
  file->AppendSeparator();
  kvx_CGuiUtilRyxFile::AddFormatSubMenu(file, "Format");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "&Quit\tCtrl+Q");
  auto* edit = new wxMenu();
  edit->Append(wxID_UNDO, "&Undo\tCtrl+Z");
  edit->Append(wxID_REDO, "&Redo\tCtrl+Shift+Z");
  edit->AppendSeparator();
  edit->Append(wxID_FIND, "&Find...\tCtrl+F");
  edit->Append(IdFindNext, "Find &next\tF3");
  edit->Append(IdGotoLine, "&Go to line...\tCtrl+G");
  edit->AppendSeparator();
  // Edit and Rename carry the entry list's own command ids, so OnMenu sends them to RunListCommand
  // through its range test. IdChooseValue is handled there by a separate case.
  edit->Append(CmdIdEdit, "&Edit value...");
  edit->Append(IdChooseValue, "&Choose value...");
  edit->Append(CmdIdRename, "Re&name...");
  auto* help = new wxMenu();
  help->Append(wxID_HELP, "&Help");
  auto* bar = new wxMenuBar();
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
  // The recent list works on a submenu that the menu bar owns by now, and OnMenu answers its items
  // by their wxID_FILE1 to wxID_FILE9 ids.
  recent = std::make_unique<kvx_CChunkEditRecent>(recentMenu);
}

void kvx_CChunkEditFrame::BuildLayout() {
  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_LIVE_UPDATE | wxSP_3DSASH);
  auto* left = new wxPanel(splitter);
  auto* header = new wxBoxSizer(wxHORIZONTAL);
  header->Add(new wxStaticText(left, wxID_ANY, "Entries"), 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  auto* helpButton = new kvx_CGuiUtilHelpButton(left, env, kHelpContext, "entries");
  helpButton->SetToolTip("Help on the entry tree");
  header->Add(helpButton, 0, wxALL, 2);
  // The tree gets a function rather than a chunk pointer, because opening, storing text or undoing
  // can put another chunk into the document, and a kept pointer would then show the wrong one.
  tree = new kvx_CChunkEditTree(left, [this] { return doc.GetChunk(); });
  brokenNote = new wxStaticText(left, wxID_ANY, "");
  helpPane = new wxTextCtrl(left, wxID_ANY, HelpText("overview"), wxDefaultPosition,
                            wxSize(-1, 130), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
  auto* leftSizer = new wxBoxSizer(wxVERTICAL);
  leftSizer->Add(header, 0, wxEXPAND);
  leftSizer->Add(tree, 1, wxEXPAND | wxALL, 2);
  // Takes the same stretching share of the panel as the tree. The two stand in for each other:
  // SetBroken shows one and hides the other, and a sizer gives hidden windows no room.
  leftSizer->Add(brokenNote, 1, wxEXPAND | wxALL, 6);
  leftSizer->Add(helpPane, 0, wxEXPAND | wxALL, 2);
  left->SetSizer(leftSizer);
  brokenNote->Hide();

  auto* right = new wxPanel(splitter);
  textView = new kvx_CChunkEditTextView(right, env);
  textView->SetNotif(&textNotif);
  preview = new kvx_CChunkEditPreview(right);
  auto* rightSizer = new wxBoxSizer(wxVERTICAL);
  rightSizer->Add(textView, 1, wxEXPAND | wxALL, 2);
  rightSizer->Add(preview, 0, wxEXPAND);
  right->SetSizer(rightSizer);
  splitter->SplitVertically(left, right, 300);
  splitter->SetMinimumPaneSize(150);

  // The standard keys act on the tree only: typed into the text they edit the text.
  kvx_CUtilArray<wxAcceleratorEntry> accels;
  kvx_CGuiUtilAccel::AppendStdAccel(accels);
  tree->SetAcceleratorTable(wxAcceleratorTable(accels.GetCount(), accels.GetBlock()));
  tree->Bind(wxEVT_TREE_ITEM_MENU, &kvx_CChunkEditFrame::OnTreeMenu, this);
  tree->Bind(wxEVT_TREE_SEL_CHANGED, &kvx_CChunkEditFrame::OnTreeSelect, this);
}

// Replaces the document without asking about unsaved changes; callers that can lose some ask
// first. True means the document now is that file, even if its text does not read. False means
// opening failed and the document and both views are as they were.
bool kvx_CChunkEditFrame::OpenFile(const kvx_CUtilStr& path) {
  std::string error;
  kvx_CChunkEditDoc::BrokenText broken;
  kvx_CChunkEditDoc::OpenResult result;
  {
    const BusyStatus busy(*this, "Reading " + NameOf(path) + " ...");
    result = doc.Open(path, error, broken);
  }
  if (result == kvx_CChunkEditDoc::OpenFailed) {
    SetStatusText("Not opened: " + NameOf(path));
    ShowError(error);
    return false;
  }
  // From here on the document belongs to the new file in both remaining cases, so the recent list,
  // the preview's folder and the checked format are brought up to date before the broken case
  // branches off.
  recent->Add(WxOf(path));
  preview->SetRoot(FolderOf(path));
  kvx_CGuiUtilRyxFile::CheckMenuBarFormat(GetMenuBar(), doc.GetFormat());
  if (result == kvx_CChunkEditDoc::OpenBroken) {
    // Returns without the "Opened" status below, so the reader's error that SetBroken puts in the
    // status bar stays visible.
    ShowBroken(broken);
    return true;
  }
  {
    const BusyStatus busy(*this, "Loading " + NameOf(path) + " ...");
    textView->SetInsertionPoint(0);
    ShowChunk();
  }
  SetStatusText("Opened " + NameOf(path) + ": " + Entries(doc.GetChunk()->GetCount()));
  return true;
}

void kvx_CChunkEditFrame::OpenAsked(const kvx_CUtilStr& path) {
  if (ConfirmDiscard("Save the changes before opening another file?")) OpenFile(path);
}

// Shows a file whose text does not read, so that it can be corrected in place. The document's
// chunk is empty then, which leaves the tree empty too, and the raw text comes from broken
// instead. Once the corrected text is stored, StoreText brings the tree back through SetBroken.
void kvx_CChunkEditFrame::ShowBroken(const kvx_CChunkEditDoc::BrokenText& broken) {
  tree->ShowChunk();
  textView->ShowText(WxOf(broken.text), broken.line, broken.col);
  // The text is the file's own and not what the layout code would write, so replacing lines by
  // calculated numbers would hit the wrong ones; UpdateText loads everything anew instead.
  textIsWritten = false;
  SetBroken(wxString::FromUTF8(broken.error));
  UpdateTitle();
  // Comes after SetBroken because GetSelected finds nothing while the tree is hidden, which is
  // what empties the preview.
  UpdatePreview();
}

// An empty error means the text reads and brings the tree back; any other text puts the note in
// the tree's place.
void kvx_CChunkEditFrame::SetBroken(const wxString& error) {
  const bool broken = !error.empty();
  if (broken) {
    brokenNote->SetLabel("The text does not read: " + error);
    // The wrap width follows the panel less a 6 pixel border on each side: a panel 300 wide wraps
    // at 288, and one of 90 still gets the minimum of 100.
    brokenNote->Wrap(std::max(100, brokenNote->GetParent()->GetClientSize().x - 12));
    SetStatusText(error);
  }
  // A new error updates the label above even while the note is already showing; just the swap and
  // the new layout are skipped.
  if (brokenNote->IsShown() == broken) return;
  brokenNote->Show(broken);
  tree->Show(!broken);
  brokenNote->GetParent()->Layout();
}

void kvx_CChunkEditFrame::NewChunk() {
  if (!ConfirmDiscard("Save the changes before starting a new chunk?")) return;
  doc.Clear();
  preview->SetRoot(".");
  // Clear puts the document back to its default format, so the check mark in the Format menu has
  // to follow.
  kvx_CGuiUtilRyxFile::CheckMenuBarFormat(GetMenuBar(), doc.GetFormat());
  ShowChunk();
  SetStatusText("New chunk");
}

void kvx_CChunkEditFrame::Revert() {
  if (doc.GetPath().IsEmpty()) return;
  // Text not yet stored counts as well as changes already in the chunk, since rereading the file
  // drops both.
  if (doc.IsDirty() || textView->IsModified()) {
    const int answer =
        kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor",
                                     "Revert to " + Quoted(doc.GetPath()) +
                                         " as it is on disk?\n\nThe unsaved changes here "
                                         "are lost.",
                                     wxYES_NO | wxICON_QUESTION);
    if (answer != wxID_YES) return;
  }
  Reload();
}

// True tells the caller that the chunk was written, perhaps under another name chosen on the way.
// False covers a cancelled dialog, text that does not read, a reload and a failed write, and stops
// what the save was meant to clear the way for.
bool kvx_CChunkEditFrame::Save() {
  if (doc.GetPath().IsEmpty()) return ChooseAndSave();
  // A copy, because GetPath returns a reference to the document's own member, and saving may
  // change that member while the name is still in use here.
  const kvx_CUtilStr path = doc.GetPath();
  return SaveAs(path);
}

bool kvx_CChunkEditFrame::SaveAs(const kvx_CUtilStr& path) {
  // The document writes its chunk, not the text on screen, so pending typing has to go into the
  // chunk before anything else. The disk is checked next, because the write itself asks nothing.
  if (!StoreText()) return false;
  const kvx_CChunkEditDoc::SaveCheck check = doc.CheckSave(path);
  if (check == kvx_CChunkEditDoc::SaveReadOnly) return OfferSaveAs(path);
  if (check == kvx_CChunkEditDoc::SaveChangedOnDisk) {
    const int answer = AskChangedOnDisk(path);
    // After a reload there is nothing left to save, and the next line returns false for it just as
    // for a cancel. A close or open that asked for the save therefore stops, and the user sees the
    // reloaded file first.
    if (answer == wxID_NO) Reload();
    if (answer != wxID_YES) return false;
  }
  std::string error;
  bool saved;
  {
    const BusyStatus busy(*this, "Saving " + NameOf(path) + " ...");
    saved = doc.SaveAs(path, error);
  }
  // Done before the result is looked at: a write can put the new file in place and still report
  // failure because its folder could not be flushed. The preview and the title then go by what the
  // document says, not by the requested path.
  preview->SetRoot(FolderOf(doc.GetPath()));
  UpdateTitle();
  if (!saved) {
    SetStatusText("Not saved: " + NameOf(path));
    ShowError(error);
    return false;
  }
  recent->Add(WxOf(path));
  SetStatusText("Saved " + WxOf(path));
  return true;
}

bool kvx_CChunkEditFrame::ChooseAndSave() {
  wxFileDialog dialog(this, "Save chunk as", "", WxOf(kvx_CUtilFilesystem::GetName(doc.GetPath())),
                      kFileTypes, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // A name chosen here goes through the same checks as any other, so picking another read-only
  // file leads to OfferSaveAs again. The round ends with a successful save, a refusal or a cancel.
  return dialog.ShowModal() == wxID_OK && SaveAs(PathOf(dialog));
}

bool kvx_CChunkEditFrame::OfferSaveAs(const kvx_CUtilStr& path) {
  const int answer =
      kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor",
                                   Quoted(path) +
                                       " is read-only, so the editor does not replace it.\n\n"
                                       "Save the chunk under another name?",
                                   wxYES_NO | wxICON_WARNING);
  return answer == wxID_YES && ChooseAndSave();
}

int kvx_CChunkEditFrame::AskChangedOnDisk(const kvx_CUtilStr& path) {
  wxMessageDialog dialog(
      this,
      WxOf(Quoted(path) + " has changed on disk since it was opened or saved.\n\n"
                          "Overwrite it with the chunk here, reload it (the unsaved changes "
                          "here are lost), or cancel?"),
      "Chunk editor", wxYES_NO | wxCANCEL | wxICON_WARNING);
  // The answers keep their standard ids under new labels: wxID_YES is Overwrite and wxID_NO is
  // Reload. SaveAs depends on that mapping.
  dialog.SetYesNoCancelLabels("&Overwrite", "&Reload", "&Cancel");
  return dialog.ShowModal();
}

void kvx_CChunkEditFrame::Reload() {
  // Copied for the same reason as in Save: opening can replace the path that GetPath refers to.
  const kvx_CUtilStr path = doc.GetPath();
  OpenFile(path);
}

// True when the caller may go on to replace or close the document: nothing is unsaved, the user
// answered No, or answered Yes and the save succeeded. Cancel and a save that did not go through
// both give false. Answering No discards nothing by itself, so a step cancelled later still finds
// the changes.
bool kvx_CChunkEditFrame::ConfirmDiscard(const wxString& question) {
  if (!doc.IsDirty()) return true;
  const int answer =
      kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", EngOf(question), wxYES_NO | wxCANCEL);
  return answer == wxID_NO || (answer == wxID_YES && Save());
}

void kvx_CChunkEditFrame::ShowFailure(const wxEvent* event, const wxString& reason) {
  const wxString action = CalcActionName(event);
  SetStatusText(action + " failed");
  kvx_CGuiUtilStdDlg::DoMsgDlg(
      this, "Chunk editor",
      EngOf(action + " failed: " + reason + ".\n\nThe document and its unsaved changes are kept."),
      wxOK | wxICON_ERROR);
  // An exception can leave ShowChange or ShowChunk after they marked the document changed but
  // before they reached their own title update.
  UpdateTitle();
}

// A null event is allowed and ends at the general wording of the last line. Menu events are looked
// up in the menu bar first and then in a freshly built context menu, since commands such as Copy
// are not in the bar and the popup's own menu lives just as long as OnTreeMenu runs.
wxString kvx_CChunkEditFrame::CalcActionName(const wxEvent* event) const {
  const wxEventType type = event ? event->GetEventType() : wxEVT_NULL;
  if (type == wxEVT_MENU) {
    if (const wxMenuItem* item = GetMenuBar()->FindItem(event->GetId())) return NameOfItem(*item);
    kvx_CGuiUtilCtxMenu menu;
    AppendListCommands(env, menu);
    if (const wxMenuItem* item = menu.FindItem(event->GetId())) return NameOfItem(*item);
    return "The command";
  }
  if (type == wxEVT_TREE_ITEM_MENU) return "The entry list's menu";
  if (type == wxEVT_TREE_SEL_CHANGED) return "Showing the entry";
  if (type == wxEVT_ACTIVATE) return "Checking the file on disk";
  if (type == wxEVT_CLOSE_WINDOW) return "Closing the window";
  if (type == wxEVT_CHAR || type == wxEVT_KEY_DOWN || type == wxEVT_TEXT) return "Typing";
  if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) return "Finding";
  return "The last action";
}

// Brings the chunk up to date with the text. True means the two agree and a command may work on
// the chunk; false means the text does not read and the command must stop. Typing since the last
// store becomes one step of the history, however much it was.
bool kvx_CChunkEditFrame::StoreText() {
  if (!textView->IsModified()) return true;
  // Starts out as the document's current chunk and is handed to StoreCheck by reference. Finding
  // the same pointer afterwards is how the next test notices that nothing was read.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> stored(doc.GetChunk());
  // True with the chunk unchanged means the text is broken and the user kept the old data.
  if (!textView->StoreCheck(stored) || stored.Get() == doc.GetChunk()) return false;
  doc.SetChunk(stored);
  // The text stays as the user wrote it, and now is the document's.
  textView->DiscardEdits();
  // The user's line breaks and spacing need not match the calculated layout, so the next change
  // must load the whole text instead of replacing lines by number.
  textIsWritten = false;
  tree->ShowChunk();
  SetBroken("");
  UpdateTitle();
  return true;
}

// Shows the whole chunk anew, for a document that was opened or cleared. A single change goes
// through ShowChange instead, which touches just the part concerned.
void kvx_CChunkEditFrame::ShowChunk() {
  // The text first. Should it fail to show the chunk, the tree still shows what the text does,
  // and the text counts as edited: the next store takes the chunk back to what both show.
  try {
    textView->Load(doc.GetChunk());
  } catch (...) {
    textView->MarkDirty();
    doc.SetDirty();
    throw;
  }
  textIsWritten = true;
  SetBroken("");
  {
    // The caret stays where Load put it.
    const ScopedValue<bool> quiet(selectingQuietly, true);
    tree->ShowChunk();
  }
  UpdateTitle();
  UpdatePreview();
}

// Brings all views in step with a change the document has already made. A change of none returns
// at once, so callers may pass on what they got without testing it.
void kvx_CChunkEditFrame::ShowChange(const kvx_CChunkEditDoc::Change& change) {
  if (change.IsNone()) return;
  // The text first. Should it fail to show the change, the tree still shows what the text
  // does, and the text counts as edited: the next store takes the chunk back to what both show.
  try {
    UpdateText(change);
  } catch (...) {
    textView->MarkDirty();
    doc.SetDirty();
    throw;
  }
  try {
    tree->Splice(change.parent, change.index, change.removed, change.added);
  } catch (...) {
    // A splice that stopped halfway may have left the items out of step with the chunk, so the
    // tree is built again from the chunk before the error goes on to the caller.
    tree->ShowChunk();
    throw;
  }
  {
    // Shown here, so that a failure is the command's.
    const ScopedValue<bool> quiet(selectingQuietly, true);
    tree->SelectEntry(change.parent, change.index);
  }
  // The selection handler is muted above, so its work is done here, once the tree is complete.
  ShowSelected();
  UpdateTitle();
}

// Replaces the smallest run of lines that covers the change. This needs the text to be exactly
// what the layout code wrote for the chunk before the change, which textIsWritten records;
// otherwise the whole text is loaded and the flag set for next time.
void kvx_CChunkEditFrame::UpdateText(const kvx_CChunkEditDoc::Change& change) {
  if (!textIsWritten) {
    textView->Load(doc.GetChunk());
    textIsWritten = true;
    return;
  }
  // A sub-chunk that has entries on one side only is written "name {}" on that side: its own
  // line changes too, so the lines replaced are those of the sub-chunk.
  kvx_CChunkEditDoc::Path parent = change.parent;
  int index = change.index;
  int removed = change.removed;
  int added = change.added;
  // Take a { b { x } } with x deleted: parent is {a, b}, and b has 1 entry before and 0 after. The
  // loop moves up to parent {a} with the index of b and removed and added both 1, so b is written
  // anew as a whole. There a has 1 entry on both sides and the loop ends. At the root there is
  // nothing to move up to.
  for (;;) {
    const kvx_CUtilRyxChunk* before = kvx_CChunkEditLayout::FindChunk(change.before.Get(), parent);
    const kvx_CUtilRyxChunk* after = kvx_CChunkEditLayout::FindChunk(doc.GetChunk(), parent);
    if (parent.empty() || (before->GetCount() > 0 && after->GetCount() > 0)) break;
    // Copied, since pop_back destroys the string that back refers to.
    const kvx_CUtilStr name = parent.back();
    parent.pop_back();
    index = kvx_CChunkEditLayout::FindChunk(doc.GetChunk(), parent)->FindIndex(name.GetView());
    removed = added = 1;
  }
  const kvx_CUtilRyxChunk* before = kvx_CChunkEditLayout::FindChunk(change.before.Get(), parent);
  // Lines are counted in the chunk before the change, because that is what the text view still
  // shows, while the new text below comes from the document's chunk. After moving up, index fits
  // both, as the change lies inside that one entry.
  const long first = kvx_CChunkEditLayout::FindLine(*change.before, parent, index);
  const long end = first + kvx_CChunkEditLayout::CountLines(*before, index, removed);
  const std::string text =
      kvx_CChunkEditLayout::CalcText(*kvx_CChunkEditLayout::FindChunk(doc.GetChunk(), parent),
                                     index, added, static_cast<int>(parent.size()));
  textView->ReplaceLines(first, end, WxOf(kvx_CUtilStr(text)));
}

void kvx_CChunkEditFrame::UpdateTitle() {
  const kvx_CUtilStr label =
      doc.GetPath().IsEmpty() ? kvx_CGuiUtilDecor::CalcDirty("untitled", doc.IsDirty())
                              : kvx_CGuiUtilDecor::CalcPathName(env, doc.GetPath(), doc.IsDirty());
  SetTitle(WxOf(label) + " - Chunk editor");
}

// Finds the selected entry and the chunk that holds it; false when nothing is selected or the tree
// is hidden behind the broken-text note. The chunk pointer is borrowed from the document, so ask
// again after anything that may replace the chunk, such as StoreText.
bool kvx_CChunkEditFrame::GetSelected(kvx_CChunkEditDoc::Path& parent, kvx_CUtilRyxChunk*& chunk,
                                      int& index) const {
  if (!tree->IsShown() || !tree->GetSelectedEntry(parent, index)) return false;
  chunk = kvx_CChunkEditLayout::FindChunk(doc.GetChunk(), parent);
  return chunk != nullptr;
}

void kvx_CChunkEditFrame::UpdatePreview() {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  const bool selected = GetSelected(parent, chunk, index);
  preview->ShowTexture(selected && HasStrAt(chunk, index)
                           ? kvx_CGuiUtilRyxData::GetStr(nullptr, {}, chunk, chunk->GetName(index))
                           : kvx_CUtilStr());
}

void kvx_CChunkEditFrame::ShowError(const std::string& text) {
  kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", kvx_CUtilStr(text), wxOK | wxICON_ERROR);
}

void kvx_CChunkEditFrame::ShowHelpText(const kvx_CUtilStr& topic) {
  helpPane->SetValue(HelpText(topic.GetView()));
}

// Decides what the menus enable. Paste and New need no selection, because RunListCommand falls
// back to the root chunk, but they do need a visible tree. Clearing the clipboard depends on the
// clipboard alone, and so works even beside text that does not read.
bool kvx_CChunkEditFrame::CanRunListCommand(int id) const {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  const bool selected = GetSelected(parent, chunk, index);
  switch (id) {
    case CmdIdPasteAbove:
    case CmdIdPasteBelow:
      return doc.GetClipboardCount() > 0 && tree->IsShown();
    case CmdIdClearClipboard:
      return doc.GetClipboardCount() > 0;
    case CmdIdNewAbove:
    case CmdIdNewBelow:
      return tree->IsShown();
    case CmdIdEdit:
    case IdChooseValue:
      return selected && HasStrAt(chunk, index);
    default:
      return selected;
  }
}

void kvx_CChunkEditFrame::RunListCommand(int cmdId) {
  // Has to come before GetSelected: storing can replace the chunk and rebuild the tree, which
  // would leave an earlier pointer and index pointing at old data.
  if (!StoreText()) return;
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int selected = -1;
  if (!GetSelected(parent, chunk, selected)) {
    // With no selection the command is aimed at the root chunk. Commands that need an entry still
    // pass on the index -1, which the document refuses by changing nothing.
    parent.clear();
    chunk = doc.GetChunk();
  }
  const kvx_CUtilStr name = selected >= 0 ? chunk->GetName(selected) : kvx_CUtilStr();
  // With entry 2 selected, above inserts at 2 and below at 3. With none selected, above is the
  // very start of the root chunk and below is its end.
  const int above = selected < 0 ? 0 : selected;
  const int below = selected < 0 ? chunk->GetCount() : selected + 1;
  kvx_CChunkEditDoc::Change change;
  wxString done;
  switch (cmdId) {
    case CmdIdEdit:
      // Edit and Rename ask their question, show their change and write their status themselves,
      // so they leave before the common ending below.
      return EditValue();
    case CmdIdRename:
      return RenameSelected();
    case CmdIdCopy:
    case CmdIdCopyAdd:
      if (doc.Copy(parent, selected, cmdId == CmdIdCopyAdd)) {
        SetStatusText("Copied " + WxOf(name) + ": " + Entries(doc.GetClipboardCount()) +
                      " on the clipboard");
      }
      return;
    case CmdIdClearClipboard:
      doc.ClearClipboard();
      SetStatusText("Clipboard cleared");
      return;
    case CmdIdCut:
    case CmdIdCutAdd:
      change = doc.Cut(parent, selected, cmdId == CmdIdCutAdd);
      done = "Cut " + WxOf(name) + ": " + Entries(doc.GetClipboardCount()) + " on the clipboard";
      break;
    case CmdIdPasteAbove:
    case CmdIdPasteBelow:
      change = doc.Paste(parent, cmdId == CmdIdPasteAbove ? above : below);
      done = "Pasted " + Entries(change.added);
      break;
    case CmdIdNewAbove:
    case CmdIdNewBelow:
      change = doc.New(parent, cmdId == CmdIdNewAbove ? above : below);
      done = "Added a new entry";
      break;
    case CmdIdDelete:
      change = doc.Delete(parent, selected);
      done = "Deleted " + WxOf(name);
      break;
    default:
      return;
  }
  if (change.IsNone()) return;
  ShowChange(change);
  // Written last, because ShowChange selects the entry and puts its path in the status bar, which
  // would otherwise cover this text.
  SetStatusText(done);
}

void kvx_CChunkEditFrame::EditValue() {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  if (!GetSelected(parent, chunk, index)) return;
  if (!HasStrAt(chunk, index)) {
    // Nothing to edit in a dialog: show the entry in the text instead.
    textView->DepJumpToInfo(doc.GetChunk(), PathText(parent, chunk->GetName(index)));
    return;
  }
  EditSelectedStr([this](kvx_CUtilStr& value, const kvx_CUtilStr& prompt) {
    return kvx_CGuiUtilStdDlg::DoTextDlg(this, value, "Edit value", prompt);
  });
}

void kvx_CChunkEditFrame::ChooseValue() {
  // OnMenu calls this directly and not by way of RunListCommand, so the text has to be stored
  // here.
  if (!StoreText()) return;
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  if (!GetSelected(parent, chunk, index) || !HasStrAt(chunk, index)) return;
  std::set<std::string> values;
  // The search starts at the root, so values from other sub-chunks are offered too, along with the
  // entry's own. Fields of this name holding red, blue and red give the choices blue and red.
  CollectValues(*doc.GetChunk(), chunk->GetName(index).GetView(), values);
  kvx_CUtilArray<kvx_CUtilStr> choices;
  for (const std::string& value : values) choices.Append(kvx_CUtilStr(value));
  EditSelectedStr([this, &choices](kvx_CUtilStr& value, const kvx_CUtilStr& prompt) {
    return kvx_CGuiUtilStdDlg::DoComboBoxDlg(this, value, choices, "Choose value", prompt);
  });
}

// The common part of both value dialogs: ask receives the current value, changes it in place and
// returns false when the user cancels, in which case the document is not touched. The text must be
// stored beforehand, as both ways in do.
void kvx_CChunkEditFrame::EditSelectedStr(const StrDialog& ask) {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  if (!GetSelected(parent, chunk, index)) return;
  // A copy, because the name is needed for the status text after SetStr has put a new field in
  // this place.
  const kvx_CUtilStr name = chunk->GetName(index);
  kvx_CUtilStr value = kvx_CGuiUtilRyxData::GetStr(nullptr, {}, chunk, name);
  if (!ask(value, "Value of " + name + ":")) return;
  ShowChange(doc.SetStr(parent, index, value));
  SetStatusText("Set " + WxOf(PathText(parent, name)));
}

void kvx_CChunkEditFrame::RenameSelected() {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  if (!GetSelected(parent, chunk, index)) return;
  const kvx_CUtilStr old = chunk->GetName(index);
  kvx_CUtilStr name = old;
  if (!kvx_CGuiUtilStdDlg::DoTextDlg(this, name, "Rename", "New name of the entry:")) return;
  std::string error;
  const kvx_CChunkEditDoc::Change change = doc.Rename(parent, index, name, error);
  // Three outcomes are told apart: a refused name has an error text to show, a change of none
  // leaves everything alone without a word, and the rest is shown like any other change.
  if (!error.empty()) return ShowError(error);
  if (change.IsNone()) return;
  ShowChange(change);
  SetStatusText("Renamed " + WxOf(old) + " to " + WxOf(name));
}

void kvx_CChunkEditFrame::UndoRedo(bool back) {
  // Typing not yet in the chunk becomes a step of its own first, the one undone.
  if (!StoreText()) return;
  const kvx_CChunkEditDoc::Change change = back ? doc.Undo() : doc.Redo();
  if (change.IsNone()) {
    SetStatusText(back ? "Nothing to undo" : "Nothing to redo");
    return;
  }
  ShowChange(change);
  SetStatusText(back ? "Undone" : "Redone");
}

void kvx_CChunkEditFrame::ShowFind() {
  if (!findDialog) {
    // The dialog is not modal and works on findData, which belongs to the frame. The search text
    // and options therefore outlive it, and F3 can go on searching after it was closed.
    findDialog = new wxFindReplaceDialog(this, &findData, "Find");
  }
  findDialog->Show();
  findDialog->Raise();
}

void kvx_CChunkEditFrame::FindNext() {
  const wxString what = findData.GetFindString();
  // Without a search text there is nothing to repeat, so F3 opens the dialog instead.
  if (what.empty()) return ShowFind();
  const int flags = findData.GetFlags();
  const bool found =
      textView->Find(what, !(flags & wxFR_DOWN), flags & wxFR_MATCHCASE, flags & wxFR_WHOLEWORD);
  if (found) {
    long col = 0;
    long line = 0;
    textView->PositionToXY(textView->GetInsertionPoint(), &col, &line);
    SetStatusText(wxString::Format("Found \"%s\" on line %ld", what, line + 1));
    textView->SetFocus();
  } else {
    SetStatusText("\"" + what + "\" not found");
  }
}

void kvx_CChunkEditFrame::OnFind(wxFindDialogEvent& event) {
  if (event.GetEventType() == wxEVT_FIND_CLOSE) {
    // Destroy puts off the deletion until the dialog's own event has been handled. Clearing the
    // pointer makes the next ShowFind create a new dialog.
    findDialog->Destroy();
    findDialog = nullptr;
    return;
  }
  FindNext();
}

void kvx_CChunkEditFrame::GotoLine() {
  const long lines = textView->GetNumberOfLines();
  kvx_CUtilStr answer;
  if (!kvx_CGuiUtilStdDlg::DoTextDlg(
          this, answer, "Go to line",
          EngOf(wxString::Format("Line, or line:column (lines 1 to %ld):", lines)))) {
    return;
  }
  const wxString text = WxOf(answer).Trim().Trim(false);
  long line = 0;
  long col = 1;
  const wxString linePart = text.BeforeFirst(':');
  const bool hasCol = text.Contains(":");
  // The line must exist and a column, if given, must be a number from 1. "12" and "12:5" pass in a
  // text of 20 lines; "0", "21" and "12:" are refused with a status text.
  if (!linePart.ToLong(&line) || line < 1 || line > lines ||
      (hasCol && (!text.AfterFirst(':').ToLong(&col) || col < 1))) {
    SetStatusText("No line \"" + text + "\": give a line from 1 to " +
                  wxString::Format("%ld", lines) + ", or line:column");
    return;
  }
  const long length = textView->GetLineLength(line - 1);
  // A column that is too large is not refused but cut back to the place behind the last character:
  // "3:50" on a line of 10 characters goes to column 11. The widget counts lines from 0, so the
  // length was asked for at line - 1.
  textView->GoTo(static_cast<int>(line), static_cast<int>(std::min(col, length + 1)));
  textView->SetFocus();
  SetStatusText(wxString::Format("Line %ld, column %ld", line, std::min(col, length + 1)));
}

void kvx_CChunkEditFrame::OnMenu(wxCommandEvent& event) {
  const int id = event.GetId();
  if (kvx_CGuiUtilRyxFile::IsFormatCmdId(id)) {
    doc.SetFormat(kvx_CGuiUtilRyxFile::FormatOfCmdId(id));
    kvx_CGuiUtilRyxFile::CheckMenuBarFormat(GetMenuBar(), doc.GetFormat());
    // The chunk stays the same, but the file a save would write does not, so the document counts
    // as changed. The choice of format is no step of the undo history.
    doc.SetDirty();
    UpdateTitle();
    return;
  }
  if (id >= wxID_FILE1 && id <= wxID_FILE9) {
    // The nine ids map to places 0 to 8 of the recent list; an id beyond the list's present length
    // is ignored.
    const size_t index = static_cast<size_t>(id - wxID_FILE1);
    if (index >= recent->GetCount()) return;
    const wxString file = recent->Get(index);
    if (!ConfirmDiscard("Save the changes before opening another file?")) return;
    if (!OpenFile(EngOf(file))) recent->Remove(index);
    return;
  }
  switch (id) {
    case wxID_NEW:
      return NewChunk();
    case wxID_OPEN: {
      if (!ConfirmDiscard("Save the changes before opening another file?")) return;
      wxFileDialog dialog(this, "Open chunk", "", "", kFileTypes, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      if (dialog.ShowModal() == wxID_OK) OpenFile(PathOf(dialog));
      return;
    }
    case wxID_SAVE:
      Save();
      return;
    case wxID_SAVEAS:
      ChooseAndSave();
      return;
    case wxID_REVERT:
      return Revert();
    case wxID_EXIT:
      // Goes through the close event, so OnClose asks about unsaved changes just as for the
      // window's close button.
      Close();
      return;
    case wxID_UNDO:
      return UndoRedo(true);
    case wxID_REDO:
      return UndoRedo(false);
    case wxID_FIND:
      return ShowFind();
    case IdFindNext:
      return FindNext();
    case IdGotoLine:
      return GotoLine();
    case wxID_HELP:
      env->ShowHelp(kHelpContext, "overview");
      return;
    case IdChooseValue:
      ChooseValue();
      return;
    default:
      // Relies on CmdIdEdit and CmdIdRename being the lowest and highest ids of the entry list's
      // commands. One numbered outside them would be skipped here and never run.
      if (id >= CmdIdEdit && id <= CmdIdRename)
        RunListCommand(id);
      else
        event.Skip();
  }
}

void kvx_CChunkEditFrame::OnUpdateUI(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  switch (id) {
    case wxID_SAVE:
      event.Enable(doc.IsDirty() || textView->IsModified());
      return;
    case wxID_REVERT:
      event.Enable(!doc.GetPath().IsEmpty());
      return;
    case wxID_UNDO:
      // Unstored typing enables Undo even with an empty history, because UndoRedo first turns it
      // into a step and then takes that step back.
      event.Enable(doc.CanUndo() || textView->IsModified());
      return;
    case wxID_REDO:
      event.Enable(doc.CanRedo());
      return;
    case CmdIdEdit:
    case CmdIdRename:
    case IdChooseValue:
      event.Enable(CanRunListCommand(id));
      return;
    default:
      event.Skip();
  }
}

void kvx_CChunkEditFrame::OnTreeMenu(wxTreeEvent& event) {
  // The entry under the pointer is selected before the menu is built, since enabling the items and
  // running the chosen one both go by the selection. A click beside the entries keeps the
  // selection there was.
  if (event.GetItem().IsOk()) tree->SelectItem(event.GetItem());
  kvx_CGuiUtilCtxMenu menu;
  AppendListCommands(env, menu);
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (!item->IsSeparator()) item->Enable(CanRunListCommand(item->GetId()));
  }
  const int chosen = PopupContextMenu(menu, event.GetPoint());
  // A negative result means the menu was closed without a choice. The command runs after the popup
  // has returned, so a dialog it opens does not sit on top of an open menu.
  if (chosen >= 0) RunListCommand(chosen);
}

int kvx_CChunkEditFrame::PopupContextMenu(kvx_CGuiUtilCtxMenu& menu, const wxPoint& pos) {
  // The menu is the caller's local variable, so the pointer is published just while the popup is
  // open and goes back to its former value afterwards, even on an exception.
  const ScopedValue<wxMenu*> open(openContextMenu, &menu);
  return menu.Popup(tree, pos);
}

void kvx_CChunkEditFrame::OnTreeSelect(wxTreeEvent&) {
  if (!selectingQuietly) ShowSelected();
}

// Puts the caret on the selected entry in the text, writes its path in the status bar and updates
// the preview. With no selection the caret and the status stay, but the preview is still refreshed
// so that it drops the former entry's picture.
void kvx_CChunkEditFrame::ShowSelected() {
  kvx_CChunkEditDoc::Path parent;
  kvx_CUtilRyxChunk* chunk = nullptr;
  int index = -1;
  if (GetSelected(parent, chunk, index)) {
    const kvx_CUtilStr path = PathText(parent, chunk->GetName(index));
    // The jump focuses the text; the keys stay with the tree.
    const bool treeFocused = wxWindow::FindFocus() == tree;
    textView->DepJumpToInfo(doc.GetChunk(), path);
    textView->ShowPosition(textView->GetInsertionPoint());
    if (treeFocused) tree->SetFocus();
    SetStatusText(WxOf(path));
  }
  UpdatePreview();
}

void kvx_CChunkEditFrame::OnClose(wxCloseEvent& event) {
  // When the close cannot be vetoed no question is asked, as its answer could not stop anything.
  // Otherwise a cancel or a save that did not go through keeps the window open.
  if (event.CanVeto() && !ConfirmDiscard("Save the changes before closing?")) {
    event.Veto();
    return;
  }
  Destroy();
}

void kvx_CChunkEditFrame::OnActivate(wxActivateEvent& event) {
  event.Skip();
  // The question below takes the activation away from the frame and gives it back, which lands
  // here again; the flag keeps that from asking a second time. Returning before TakeDiskChange
  // also leaves a change found meanwhile unreported, so a later activation can still ask about it.
  if (!event.GetActive() || askingAboutDisk) return;
  // The file may be gone or back since the title was made.
  UpdateTitle();
  // Reports each change of the file once, so after a No the user is not asked again until the file
  // changes anew.
  if (!doc.TakeDiskChange()) return;
  const ScopedValue<bool> asking(askingAboutDisk, true);
  const kvx_CUtilStr question =
      Quoted(doc.GetPath()) + " has changed on disk. Reload it?" +
      (doc.IsDirty() ? "\n\nThe unsaved changes here would be lost." : "");
  const int answer =
      kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", question, wxYES_NO | wxICON_QUESTION);
  if (answer == wxID_YES) Reload();
}
