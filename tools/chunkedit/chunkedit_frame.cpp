#include "chunkedit_frame.h"

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>
#include <string>

#include "chunkedit_preview.h"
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
  return kvx_CUtilStr(text.substr(0, slash ? slash : 1));
}

// Every distinct one-string value of the fields called name, anywhere in the chunk tree.
void CollectValues(const kvx_CUtilRyxChunk& chunk, std::string_view name,
                   std::set<std::string>& values) {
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
  if (index < 0 || chunk->IsChunk(index)) return false;
  return kvx_CGuiUtilRyxData::HasStr(nullptr, {}, chunk, chunk->GetName(index));
}

// Gives a variable a value for a scope, and its old value back on every way out.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable(variable), old(variable) { variable = value; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable = old; }

 private:
  T& variable;
  T old;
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
  label.EndsWith("...", &label);
  return "\"" + label + "\"";
}

wxString HelpText(std::string_view topic) {
  if (topic == "entries") {
    return "The list shows the chunk's top-level entries. Right-click for the commands, or use "
           "the keys while the list has the focus: F2 rename, Ctrl+C / Ctrl+Insert copy, "
           "Ctrl+Shift+C copy and add, Ctrl+X / Ctrl+Delete cut, Ctrl+V / Shift+Insert paste "
           "above, Ctrl+Shift+V paste below, Ctrl+N / Ctrl+Alt+N new above / below, Delete "
           "delete, Ctrl+Y / Shift+Delete clear the clipboard.";
  }
  return "Edit the chunk as text on the right; File > Save reads it back and points at the "
         "first syntax error. File > Format chooses how the file is saved.";
}
}  // namespace

void kvx_CChunkEditFrame::TextNotif::NotifTextChanged() {
  frame.doc.SetDirty();
  frame.UpdateTitle();
}

kvx_CChunkEditFrame::kvx_CChunkEditFrame(kvx_CGuiInterfEnvStd* env)
    : wxFrame(nullptr, wxID_ANY, "Chunk editor", wxDefaultPosition, wxSize(1100, 720)),
      env(env),
      textNotif(*this) {
  BuildMenus();
  BuildLayout();
  CreateStatusBar();
  env->SetHelpFunc([this](const kvx_CUtilStr&, const kvx_CUtilStr& topic) { ShowHelpText(topic); });
  Bind(wxEVT_MENU, &kvx_CChunkEditFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &kvx_CChunkEditFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &kvx_CChunkEditFrame::OnActivate, this);
  ShowChunk(-1);
}

kvx_CChunkEditFrame::~kvx_CChunkEditFrame() {
  env->SetHelpFunc({});
}

void kvx_CChunkEditFrame::BuildMenus() {
  auto* file = new wxMenu();
  file->Append(wxID_OPEN, "&Open...\tCtrl+O");
  file->Append(wxID_SAVE, "&Save\tCtrl+S");
  file->Append(wxID_SAVEAS, "Save &As...\tCtrl+Shift+S");
  file->AppendSeparator();
  kvx_CGuiUtilRyxFile::AddFormatSubMenu(file, "Format");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "&Quit\tCtrl+Q");
  auto* edit = new wxMenu();
  edit->Append(CmdIdEdit, "&Edit value...");
  edit->Append(IdChooseValue, "&Choose value...");
  edit->Append(CmdIdRename, "&Rename...");
  auto* help = new wxMenu();
  help->Append(wxID_HELP, "&Help");
  auto* bar = new wxMenuBar();
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
}

void kvx_CChunkEditFrame::BuildLayout() {
  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_LIVE_UPDATE | wxSP_3DSASH);
  auto* left = new wxPanel(splitter);
  auto* header = new wxBoxSizer(wxHORIZONTAL);
  header->Add(new wxStaticText(left, wxID_ANY, "Entries"), 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  auto* helpButton = new kvx_CGuiUtilHelpButton(left, env, kHelpContext, "entries");
  helpButton->SetToolTip("Help on the entry list");
  header->Add(helpButton, 0, wxALL, 2);
  list = new wxListBox(left, wxID_ANY);
  helpPane = new wxTextCtrl(left, wxID_ANY, HelpText("overview"), wxDefaultPosition,
                            wxSize(-1, 130), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
  auto* leftSizer = new wxBoxSizer(wxVERTICAL);
  leftSizer->Add(header, 0, wxEXPAND);
  leftSizer->Add(list, 1, wxEXPAND | wxALL, 2);
  leftSizer->Add(helpPane, 0, wxEXPAND | wxALL, 2);
  left->SetSizer(leftSizer);

  auto* right = new wxPanel(splitter);
  textView = new kvx_CGuiUtilRyxTextCtrl(right, env);
  textView->SetNotif(&textNotif);
  preview = new kvx_CChunkEditPreview(right);
  auto* rightSizer = new wxBoxSizer(wxVERTICAL);
  rightSizer->Add(textView, 1, wxEXPAND | wxALL, 2);
  rightSizer->Add(preview, 0, wxEXPAND);
  right->SetSizer(rightSizer);
  splitter->SplitVertically(left, right, 300);
  splitter->SetMinimumPaneSize(150);

  // The standard keys act on the list only: typed into the text they edit the text.
  kvx_CUtilArray<wxAcceleratorEntry> accels;
  kvx_CGuiUtilAccel::AppendStdAccel(accels);
  list->SetAcceleratorTable(wxAcceleratorTable(accels.GetCount(), accels.GetBlock()));
  list->Bind(wxEVT_CONTEXT_MENU, &kvx_CChunkEditFrame::OnListContextMenu, this);
  list->Bind(wxEVT_LISTBOX, &kvx_CChunkEditFrame::OnListSelect, this);
}

bool kvx_CChunkEditFrame::OpenFile(const kvx_CUtilStr& path) {
  std::string error;
  if (!doc.Open(path, error)) {
    ShowError(error);
    return false;
  }
  preview->SetRoot(FolderOf(path));
  kvx_CGuiUtilRyxFile::CheckMenuBarFormat(GetMenuBar(), doc.GetFormat());
  ShowChunk(doc.GetChunk()->GetCount() ? 0 : -1);
  return true;
}

bool kvx_CChunkEditFrame::Save() {
  if (doc.GetPath().IsEmpty()) return ChooseAndSave();
  const kvx_CUtilStr path = doc.GetPath();
  return SaveAs(path);
}

bool kvx_CChunkEditFrame::SaveAs(const kvx_CUtilStr& path) {
  if (!StoreText()) return false;
  const kvx_CChunkEditDoc::SaveCheck check = doc.CheckSave(path);
  if (check == kvx_CChunkEditDoc::SaveReadOnly) return OfferSaveAs(path);
  if (check == kvx_CChunkEditDoc::SaveChangedOnDisk) {
    const int answer = AskChangedOnDisk(path);
    if (answer == wxID_NO) Reload();
    if (answer != wxID_YES) return false;
  }
  std::string error;
  const bool saved = doc.SaveAs(path, error);
  preview->SetRoot(FolderOf(doc.GetPath()));
  if (!saved) {
    ShowError(error);
    UpdateTitle();
    return false;
  }
  ShowChunk(list->GetSelection());
  SetStatusText("Saved " + WxOf(path));
  return true;
}

bool kvx_CChunkEditFrame::ChooseAndSave() {
  wxFileDialog dialog(this, "Save chunk as", "", WxOf(kvx_CUtilFilesystem::GetName(doc.GetPath())),
                      kFileTypes, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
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
  dialog.SetYesNoCancelLabels("&Overwrite", "&Reload", "&Cancel");
  return dialog.ShowModal();
}

void kvx_CChunkEditFrame::Reload() {
  const kvx_CUtilStr path = doc.GetPath();
  OpenFile(path);
}

bool kvx_CChunkEditFrame::ConfirmDiscard(const wxString& question) {
  if (!doc.IsDirty()) return true;
  const int answer =
      kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", EngOf(question), wxYES_NO | wxCANCEL);
  return answer == wxID_NO || (answer == wxID_YES && Save());
}

void kvx_CChunkEditFrame::ShowFailure(const wxEvent* event, const wxString& reason) {
  kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor",
                               EngOf(CalcActionName(event) + " failed: " + reason +
                                     ".\n\nThe document and its unsaved changes are kept."),
                               wxOK | wxICON_ERROR);
  UpdateTitle();
}

wxString kvx_CChunkEditFrame::CalcActionName(const wxEvent* event) const {
  const wxEventType type = event ? event->GetEventType() : wxEVT_NULL;
  if (type == wxEVT_MENU) {
    if (const wxMenuItem* item = GetMenuBar()->FindItem(event->GetId())) return NameOfItem(*item);
    kvx_CGuiUtilCtxMenu menu;
    AppendListCommands(env, menu);
    if (const wxMenuItem* item = menu.FindItem(event->GetId())) return NameOfItem(*item);
    return "The command";
  }
  if (type == wxEVT_CONTEXT_MENU) return "The entry list's menu";
  if (type == wxEVT_LISTBOX) return "Showing the entry";
  if (type == wxEVT_ACTIVATE) return "Checking the file on disk";
  if (type == wxEVT_CLOSE_WINDOW) return "Closing the window";
  if (type == wxEVT_CHAR || type == wxEVT_KEY_DOWN || type == wxEVT_TEXT) return "Typing";
  return "The last action";
}

bool kvx_CChunkEditFrame::StoreText() {
  if (!textView->IsModified()) return true;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> stored(doc.GetChunk());
  // True with the chunk unchanged means the text is broken and the user kept the old data.
  if (!textView->StoreCheck(stored) || stored.Get() == doc.GetChunk()) return false;
  doc.SetChunk(stored.Get());
  return true;
}

void kvx_CChunkEditFrame::RunListCommand(int cmdId) {
  if (!StoreText()) return;
  kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  const int selected = list->GetSelection();
  const int above = selected < 0 ? 0 : selected;
  const int below = selected < 0 ? chunk->GetCount() : selected + 1;
  int next = -1;
  switch (cmdId) {
    case CmdIdEdit:
      return EditValue();
    case CmdIdRename:
      return RenameSelected();
    case CmdIdCopy:
    case CmdIdCopyAdd:
      doc.Copy(selected, cmdId == CmdIdCopyAdd);
      SetStatusText(wxString::Format("%d entries on the clipboard", doc.GetClipboardCount()));
      return;
    case CmdIdClearClipboard:
      doc.ClearClipboard();
      SetStatusText("Clipboard cleared");
      return;
    case CmdIdCut:
      next = doc.Cut(selected, false);
      break;
    case CmdIdCutAdd:
      next = doc.Cut(selected, true);
      break;
    case CmdIdPasteAbove:
      next = doc.Paste(above);
      break;
    case CmdIdPasteBelow:
      next = doc.Paste(below);
      break;
    case CmdIdNewAbove:
      next = doc.New(above);
      break;
    case CmdIdNewBelow:
      next = doc.New(below);
      break;
    case CmdIdDelete:
      next = doc.Delete(selected);
      break;
    default:
      return;
  }
  if (next >= 0 || chunk->GetCount() == 0) ShowChunk(next);
}

void kvx_CChunkEditFrame::EditValue() {
  const int selected = list->GetSelection();
  if (selected < 0) return;
  kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  const kvx_CUtilStr name = chunk->GetName(selected);
  if (!HasStrAt(chunk, selected)) {
    // Nothing to edit in a dialog: show the entry in the text instead.
    textView->DepJumpToInfo(chunk, name);
    return;
  }
  EditStrAt(selected, [this](kvx_CUtilStr& value, const kvx_CUtilStr& prompt) {
    return kvx_CGuiUtilStdDlg::DoTextDlg(this, value, "Edit value", prompt);
  });
}

void kvx_CChunkEditFrame::ChooseValue() {
  if (!StoreText()) return;
  const int selected = list->GetSelection();
  kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  if (!HasStrAt(chunk, selected)) return;
  const kvx_CUtilStr name = chunk->GetName(selected);
  std::set<std::string> values;
  CollectValues(*chunk, name.GetView(), values);
  kvx_CUtilArray<kvx_CUtilStr> choices;
  for (const std::string& value : values) choices.Append(kvx_CUtilStr(value));
  EditStrAt(selected, [this, &choices](kvx_CUtilStr& value, const kvx_CUtilStr& prompt) {
    return kvx_CGuiUtilStdDlg::DoComboBoxDlg(this, value, choices, "Choose value", prompt);
  });
}

void kvx_CChunkEditFrame::EditStrAt(int index, const StrDialog& ask) {
  kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  const kvx_CUtilStr name = chunk->GetName(index);
  kvx_CUtilStr value = kvx_CGuiUtilRyxData::GetStr(nullptr, {}, chunk, name);
  if (!ask(value, "Value of " + name + ":")) return;
  kvx_CGuiUtilRyxData::SetStr(nullptr, {}, chunk, name, value);
  doc.SetDirty();
  ShowChunk(index);
}

void kvx_CChunkEditFrame::RenameSelected() {
  const int selected = list->GetSelection();
  if (selected < 0) return;
  kvx_CUtilStr name = doc.GetChunk()->GetName(selected);
  if (!kvx_CGuiUtilStdDlg::DoTextDlg(this, name, "Rename", "New name of the entry:")) return;
  std::string error;
  if (!doc.Rename(selected, name, error)) return ShowError(error);
  ShowChunk(selected);
}

void kvx_CChunkEditFrame::ShowChunk(int select) {
  // The text first. Should it fail to show the chunk, the list still shows what the text does,
  // and the text counts as edited: the next store takes the chunk back to what both show.
  try {
    textView->Load(doc.GetChunk());
  } catch (...) {
    textView->MarkDirty();
    doc.SetDirty();
    throw;
  }
  const kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  wxArrayString names;
  for (int i = 0; i < chunk->GetCount(); ++i) {
    names.Add(WxOf(chunk->GetName(i)) + (chunk->IsChunk(i) ? " { }" : ""));
  }
  list->Set(names);
  if (select >= 0 && select < chunk->GetCount()) list->SetSelection(select);
  UpdateTitle();
  UpdatePreview();
}

void kvx_CChunkEditFrame::UpdateTitle() {
  const kvx_CUtilStr label =
      doc.GetPath().IsEmpty() ? kvx_CGuiUtilDecor::CalcDirty("untitled", doc.IsDirty())
                              : kvx_CGuiUtilDecor::CalcPathName(env, doc.GetPath(), doc.IsDirty());
  SetTitle(WxOf(label) + " - Chunk editor");
}

void kvx_CChunkEditFrame::UpdatePreview() {
  const int selected = list->GetSelection();
  kvx_CUtilRyxChunk* chunk = doc.GetChunk();
  preview->ShowTexture(HasStrAt(chunk, selected) ? kvx_CGuiUtilRyxData::GetStr(
                                                       nullptr, {}, chunk, chunk->GetName(selected))
                                                 : kvx_CUtilStr());
}

void kvx_CChunkEditFrame::ShowError(const std::string& text) {
  kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", kvx_CUtilStr(text), wxOK | wxICON_ERROR);
}

void kvx_CChunkEditFrame::ShowHelpText(const kvx_CUtilStr& topic) {
  helpPane->SetValue(HelpText(topic.GetView()));
}

void kvx_CChunkEditFrame::OnMenu(wxCommandEvent& event) {
  const int id = event.GetId();
  if (kvx_CGuiUtilRyxFile::IsFormatCmdId(id)) {
    doc.SetFormat(kvx_CGuiUtilRyxFile::FormatOfCmdId(id));
    kvx_CGuiUtilRyxFile::CheckMenuBarFormat(GetMenuBar(), doc.GetFormat());
    doc.SetDirty();
    UpdateTitle();
    return;
  }
  switch (id) {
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
    case wxID_EXIT:
      Close();
      return;
    case wxID_HELP:
      env->ShowHelp(kHelpContext, "overview");
      return;
    case IdChooseValue:
      ChooseValue();
      return;
    default:
      if (id >= CmdIdEdit && id <= CmdIdRename)
        RunListCommand(id);
      else
        event.Skip();
  }
}

void kvx_CChunkEditFrame::OnListContextMenu(wxContextMenuEvent& event) {
  wxPoint pos = event.GetPosition();
  if (pos != wxDefaultPosition) {
    pos = list->ScreenToClient(pos);
    const int hit = list->HitTest(pos);
    if (hit != wxNOT_FOUND) list->SetSelection(hit);
  }
  kvx_CGuiUtilCtxMenu menu;
  AppendListCommands(env, menu);
  const int chosen = PopupContextMenu(menu, pos);
  if (chosen >= 0) RunListCommand(chosen);
}

int kvx_CChunkEditFrame::PopupContextMenu(kvx_CGuiUtilCtxMenu& menu, const wxPoint& pos) {
  const ScopedValue<wxMenu*> open(openContextMenu, &menu);
  return menu.Popup(list, pos);
}

void kvx_CChunkEditFrame::OnListSelect(wxCommandEvent&) {
  UpdatePreview();
}

void kvx_CChunkEditFrame::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !ConfirmDiscard("Save the changes before closing?")) {
    event.Veto();
    return;
  }
  Destroy();
}

void kvx_CChunkEditFrame::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (!event.GetActive() || askingAboutDisk || !doc.TakeDiskChange()) return;
  const ScopedValue<bool> asking(askingAboutDisk, true);
  const kvx_CUtilStr question =
      Quoted(doc.GetPath()) + " has changed on disk. Reload it?" +
      (doc.IsDirty() ? "\n\nThe unsaved changes here would be lost." : "");
  const int answer =
      kvx_CGuiUtilStdDlg::DoMsgDlg(this, "Chunk editor", question, wxYES_NO | wxICON_QUESTION);
  if (answer == wxID_YES) Reload();
}
