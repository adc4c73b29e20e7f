// A list of names with the standard list-editing commands: the standard keys act on the list,
// its context menu offers the same commands, and one function carries out a command whichever
// way it came. Rename edits the name in the one-line entry dialog.
//
// Built with the project as example_list_frame; run it without arguments.
#include <wx/wx.h>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_accel.h"
#include "gui/util/gui_util_cmdid.h"
#include "gui/util/gui_util_ctxmenu.h"
#include "gui/util/gui_util_stddlg.h"
#include "util/cont/util_array.h"

namespace {
class ListFrame : public wxFrame {
 public:
  // env must outlive the frame; the menu takes its labels from it here, once.
  ListFrame(kvx_CGuiInterfEnv* env, const wxArrayString& names)
      : wxFrame(nullptr, wxID_ANY, "Names", wxDefaultPosition, wxSize(300, 400)) {
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);

    // On the list, not on the frame: the keys then leave the frame's other controls alone.
    kvx_CUtilArray<wxAcceleratorEntry> accels;
    kvx_CGuiUtilAccel::AppendStdAccel(accels);
    list->SetAcceleratorTable(wxAcceleratorTable(accels.GetCount(), accels.GetBlock()));

    // Groups separated as the tools show them: Rename | Copy ... Delete | New above, below.
    kvx_CGuiUtilCtxMenu::AppendRename(env, &menu);
    kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
    kvx_CGuiUtilCtxMenu::AppendListBasic(env, &menu);
    kvx_CGuiUtilCtxMenu::CheckAppendSeparator(&menu);
    kvx_CGuiUtilCtxMenu::AppendListNew(env, &menu);

    // A key sends the list the command, which goes up to the frame; the menu hands it back.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); }, CmdIdEdit,
        CmdIdRename);
    list->Bind(wxEVT_CONTEXT_MENU, &ListFrame::OnContextMenu, this);
  }

  wxListBox* GetList() const { return list; }
  kvx_CGuiUtilCtxMenu& GetContextMenu() { return menu; }
  const wxString& GetClipboard() const { return clipboard; }

 private:
  void OnContextMenu(wxContextMenuEvent& event) {
    // A right-click selects the row under the pointer; the menu key gives no position.
    wxPoint pos = event.GetPosition();
    if (pos != wxDefaultPosition) {
      pos = list->ScreenToClient(pos);
      const int row = list->HitTest(pos);
      if (row != wxNOT_FOUND) list->SetSelection(row);
    }
    const int chosen = menu.Popup(list, pos);
    if (chosen != -1) RunCommand(chosen);
  }

  void RunCommand(int cmdId) {
    const int selected = list->GetSelection();
    const int above = selected == wxNOT_FOUND ? 0 : selected;
    const int below = selected == wxNOT_FOUND ? static_cast<int>(list->GetCount()) : selected + 1;
    switch (cmdId) {
      case CmdIdRename:
        if (selected != wxNOT_FOUND) Rename(selected);
        break;
      case CmdIdCopy:
      case CmdIdCut:
        if (selected == wxNOT_FOUND) break;
        clipboard = list->GetString(selected);
        if (cmdId == CmdIdCut) Remove(selected);
        break;
      case CmdIdClearClipboard:
        clipboard.clear();
        break;
      case CmdIdPasteAbove:
      case CmdIdPasteBelow:
        if (!clipboard.empty()) Insert(cmdId == CmdIdPasteAbove ? above : below, clipboard);
        break;
      case CmdIdNewAbove:
      case CmdIdNewBelow:
        Insert(cmdId == CmdIdNewAbove ? above : below, "new");
        break;
      case CmdIdDelete:
        if (selected != wxNOT_FOUND) Remove(selected);
        break;
      default:  // Edit and the add-variants: this list has no use for them
        break;
    }
  }

  // The name in its literal form, so that any text survives the one-line field.
  void Rename(int index) {
    kvx_CUtilStr name = kvx_GuiInterfEngStrOfWxStr(list->GetString(index));
    if (kvx_CGuiUtilStdDlg::DoTextDlg(this, name, "Rename", "New name:")) {
      list->SetString(index, kvx_GuiInterfWxStrOfEngStr(name));
    }
  }

  void Insert(int index, const wxString& name) {
    list->Insert(name, index);
    list->SetSelection(index);
  }

  void Remove(int index) {
    list->Delete(index);
    if (list->GetCount() != 0) list->SetSelection(std::min<int>(index, list->GetCount() - 1));
  }

  wxListBox* list = nullptr;
  kvx_CGuiUtilCtxMenu menu;
  wxString clipboard;
};
}  // namespace

class ListFrameApp : public wxApp {
 public:
  bool OnInit() override {
    const wxString names[] = {"brick", "glass", "chrome", "water"};
    (new ListFrame(&env, wxArrayString(4, names)))->Show();
    return true;
  }

 private:
  // The application object outlives every window, so the environment does too.
  kvx_CGuiInterfEnvStd env;
};

wxIMPLEMENT_APP(ListFrameApp);
