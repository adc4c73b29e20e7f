#include "gui/util/gui_util_stddlg.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

#include <memory>
#include <optional>

#include "gui/interf/gui_interf_str.h"
#include "sys/sys_mem.h"
#include "util/str/util_strlit.h"

// The dialogs are stack objects: Destroy() of a top-level window waits for idle time, and no
// dialog may outlive its call.

namespace {
wxString LiteralOf(const kvx_CUtilStr& value) {
  return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStrLit::ExpandStr(value, true, 0, 0));
}

// field: what the dialog's field held when it was closed with OK, nothing otherwise.
bool AssignParsed(kvx_CUtilStr& value, const std::optional<wxString>& field) {
  if (!field) return false;
  value = kvx_CUtilStrLit::Parse(kvx_GuiInterfEngStrOfWxStr(*field));
  return true;
}

std::optional<wxString> RunTextDlg(wxWindow* parent, const kvx_CUtilStr& value,
                                   const kvx_CUtilStr& caption, const kvx_CUtilStr& message) {
  const wxString shown = LiteralOf(value);
  const wxString title = kvx_GuiInterfWxStrOfEngStr(caption);
  const wxString prompt = kvx_GuiInterfWxStrOfEngStr(message);
  wxTextEntryDialog dialog(parent, prompt, title, shown, wxOK | wxCANCEL, wxDefaultPosition);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetValue();
}

std::optional<wxString> RunComboBoxDlg(wxWindow* parent, const kvx_CUtilStr& value,
                                       const kvx_CUtilArray<kvx_CUtilStr>& choices,
                                       const kvx_CUtilStr& caption, const kvx_CUtilStr& message) {
  // wxCLOSE_BOX: without it the title bar of today's toolkit has no close box.
  wxDialog dialog(parent, wxID_ANY, kvx_GuiInterfWxStrOfEngStr(caption), wxDefaultPosition,
                  wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxDialogNameStr);
  // Ours until the dialog takes it, so that an exception on the way frees it and its rows.
  std::unique_ptr<wxBoxSizer> top(new kvx_CSysHooked<wxBoxSizer>(wxVERTICAL));
  const wxString prompt = kvx_GuiInterfWxStrOfEngStr(message);
  top->Add(dialog.CreateTextSizer(prompt), 0, wxALL, 10);

  // A child of the dialog from the start: the dialog deletes it on every path.
  wxComboBox* combo = new kvx_CSysHooked<wxComboBox>(&dialog, wxID_ANY, wxEmptyString,
                                                     wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                                     0, wxDefaultValidator, wxComboBoxNameStr);
  for (int i = 0; i < choices.GetCount(); ++i) {
    combo->Append(kvx_GuiInterfWxStrOfEngStr(choices.GetAt(i)));
  }
  combo->SetValue(LiteralOf(value));
  top->Add(combo, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);

  // wxCENTRE is no sizer flag any more; a toolkit without button sizers gives none.
  if (wxSizer* buttons = dialog.CreateButtonSizer(wxOK | wxCANCEL)) {
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
  }

  dialog.SetAutoLayout(true);
  wxBoxSizer* sizer = top.release();
  dialog.SetSizer(sizer);
  sizer->SetSizeHints(&dialog);
  sizer->Fit(&dialog);
  dialog.Centre(wxBOTH);
  combo->SetFocus();

  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return combo->GetValue();
}
}  // namespace

int kvx_CGuiUtilStdDlg::DoMsgDlg(wxWindow* parent, const kvx_CUtilStr& caption,
                                 const kvx_CUtilStr& message, int style) {
  const wxString title = kvx_GuiInterfWxStrOfEngStr(caption);
  const wxString text = kvx_GuiInterfWxStrOfEngStr(message);
  wxMessageDialog dialog(parent, text, title, style, wxDefaultPosition);
  return dialog.ShowModal();
}

bool kvx_CGuiUtilStdDlg::DoTextDlg(wxWindow* parent, kvx_CUtilStr& value,
                                   const kvx_CUtilStr& caption, const kvx_CUtilStr& message) {
  return AssignParsed(value, RunTextDlg(parent, value, caption, message));
}

bool kvx_CGuiUtilStdDlg::DoComboBoxDlg(wxWindow* parent, kvx_CUtilStr& value,
                                       const kvx_CUtilArray<kvx_CUtilStr>& choices,
                                       const kvx_CUtilStr& caption, const kvx_CUtilStr& message) {
  return AssignParsed(value, RunComboBoxDlg(parent, value, choices, caption, message));
}
