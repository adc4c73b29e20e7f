#include "gui/util/gui_util_ryxtextctrl.h"

namespace {
// Keeps the notifications off while the control changes its own text, and turns them on again
// on every way out: an exception that left them off would hide every later edit.
class NotifOff {
 public:
  explicit NotifOff(bool& enabled) noexcept : enabled(enabled) { enabled = false; }
  NotifOff(const NotifOff&) = delete;
  NotifOff& operator=(const NotifOff&) = delete;
  ~NotifOff() { enabled = true; }

 private:
  bool& enabled;
};

}  // namespace

kvx_CGuiUtilRyxTextCtrlNotif::~kvx_CGuiUtilRyxTextCtrlNotif() = default;

kvx_CGuiUtilRyxTextCtrl::kvx_CGuiUtilRyxTextCtrl(wxWindow* parent, kvx_CGuiInterfEnv* env) {
  Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
         wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL, wxDefaultValidator, wxTextCtrlNameStr);
  envEye.EyeSet(env);
  UpdateStyle();
}

kvx_CGuiUtilRyxTextCtrl::~kvx_CGuiUtilRyxTextCtrl() = default;

void kvx_CGuiUtilRyxTextCtrl::SetNotif(kvx_CGuiUtilRyxTextCtrlNotif* notif) {
  notifEye.EyeSet(notif);
}

void kvx_CGuiUtilRyxTextCtrl::OnText(wxCommandEvent&) {
  if (notifEnabled && notifEye) notifEye->NotifTextChanged();
}

void kvx_CGuiUtilRyxTextCtrl::UpdateStyle() {
  kvx_CGuiInterfEnv* env = envEye.Get();
  if (!env) return;
  const NotifOff notifOff(notifEnabled);
  wxTextAttr attr;
  env->GetTextAttr(attr);
  SetStyle(0, GetLastPosition(), attr);
}

void kvx_CGuiUtilRyxTextCtrl::GotoLineCol(int line, int col) {
  // Tested before the subtraction, which would overflow at INT_MIN.
  if (line < 1) return;
  const long y = line - 1L;
  const long x = col < 1 ? 0 : col - 1L;
  SetInsertionPoint(XYToPosition(x, y));
}

// clang-format off
wxBEGIN_EVENT_TABLE(kvx_CGuiUtilRyxTextCtrl, wxTextCtrl)
  EVT_TEXT(wxID_ANY, kvx_CGuiUtilRyxTextCtrl::OnText)
wxEND_EVENT_TABLE()
