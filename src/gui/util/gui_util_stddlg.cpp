#include "gui/util/gui_util_stddlg.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <cstddef>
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

// How an editing dialog ended. text: what the field held on OK; none on OK over a value the
// field could not hold whole, which then stays as it is.
struct Answer {
  bool confirmed = false;
  std::optional<wxString> text;
};

bool AssignParsed(kvx_CUtilStr& value, const Answer& answer) {
  if (answer.text) value = kvx_CUtilStrLit::Parse(kvx_GuiInterfEngStrOfWxStr(*answer.text));
  return answer.confirmed;
}

// GTK's one-line entry keeps at most 64 KiB of text and drops the rest without a word. Taking
// such a field back would replace the value by its beginning, so the field is made read-only
// and a note under it says why. Gives what the field holds when it is cut, nothing otherwise.
std::optional<wxString> GuardCutField(wxDialog& dialog, wxWindow& field, wxTextEntry& entry,
                                      const wxString& shown, const char* note) {
  wxString held = entry.GetValue();
  if (held == shown) return std::nullopt;
  entry.SetEditable(false);
  if (wxSizer* rows = field.GetContainingSizer()) {
    std::size_t below = 0;
    while (below < rows->GetItemCount() && rows->GetItem(below++)->GetWindow() != &field) {
    }
    rows->Insert(below, new kvx_CSysHooked<wxStaticText>(&dialog, wxID_ANY, note), 0,
                 wxLEFT | wxRIGHT | wxTOP, 10);
  }
  return held;
}

Answer AnswerOf(int result, const wxString& text, const std::optional<wxString>& cut) {
  if (result != wxID_OK) return {};
  if (cut && text == *cut) return {true, std::nullopt};
  return {true, text};
}

// Subclassed only to reach the field.
class TextEntryDialog final : public wxTextEntryDialog {
 public:
  using wxTextEntryDialog::wxTextEntryDialog;
  wxTextCtrl& GetField() const { return *m_textctrl; }
};

Answer RunTextDlg(wxWindow* parent, const kvx_CUtilStr& value, const kvx_CUtilStr& caption,
                  const kvx_CUtilStr& message) {
  const wxString shown = LiteralOf(value);
  const wxString title = kvx_GuiInterfWxStrOfEngStr(caption);
  const wxString prompt = kvx_GuiInterfWxStrOfEngStr(message);
  TextEntryDialog dialog(parent, prompt, title, shown, wxOK | wxCANCEL, wxDefaultPosition);
  wxTextCtrl& field = dialog.GetField();
  const std::optional<wxString> cut =
      GuardCutField(dialog, field, field, shown,
                    "This value is too long for the field, which shows only its beginning: it "
                    "cannot be edited here, and OK keeps it as it is.");
  if (cut) {
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.GetSizer()->Fit(&dialog);
  }
  const int result = dialog.ShowModal();
  return AnswerOf(result, dialog.GetValue(), cut);
}

Answer RunComboBoxDlg(wxWindow* parent, const kvx_CUtilStr& value,
                      const kvx_CUtilArray<kvx_CUtilStr>& choices, const kvx_CUtilStr& caption,
                      const kvx_CUtilStr& message) {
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
  const wxString shown = LiteralOf(value);
  combo->SetValue(shown);
  top->Add(combo, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);

  // wxCENTRE is no sizer flag any more; a toolkit without button sizers gives none.
  if (wxSizer* buttons = dialog.CreateButtonSizer(wxOK | wxCANCEL)) {
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
  }
  // The field must be in its row before the guard can put the note under it.
  wxBoxSizer* sizer = top.get();
  dialog.SetAutoLayout(true);
  dialog.SetSizer(top.release());
  const std::optional<wxString> cut =
      GuardCutField(dialog, *combo, *combo, shown,
                    "This value is too long for the field, which shows only its beginning: it "
                    "cannot be edited here, and OK keeps it as it is unless a choice is picked.");
  sizer->SetSizeHints(&dialog);
  sizer->Fit(&dialog);
  dialog.Centre(wxBOTH);
  combo->SetFocus();

  const int result = dialog.ShowModal();
  return AnswerOf(result, combo->GetValue(), cut);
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
