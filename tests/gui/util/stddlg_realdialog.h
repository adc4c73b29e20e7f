#pragma once
// Real input to a really shown modal dialog. An expectation of wxTEST_DIALOG answers at the top
// of ShowModal, before the dialog is shown, so a dialog's own keyboard handling can only be
// seen on screen.
//
// How the driver sees that the dialog is up: a modal hook records the dialog entering
// ShowModal and lets it show, and a timer (timers run inside modal loops) waits until the
// dialog's GTK window is mapped and active. That works for the toolkit's own dialogs and for the
// native GTK message box alike: wxMessageDialog makes its GTK window only inside ShowModal, and
// its IsShown() stays false while it is up, so the test asks GTK. The GTK calls are taken from
// the already loaded GTK library; no GTK headers are needed.
#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>

// Acts once on the first modal dialog shown while it lives, when the dialog is on screen and
// active (for the toolkit's own dialogs: with the focus inside). If the dialog is still up
// timeoutMs after the driver started, the driver ends it, so a test fails instead of hanging.
// Use it with kvx_CTestRealDialogs, which lets the dialog show.
class kvx_CTestRealDialogDriver : public wxTimer, private wxModalDialogHook {
 public:
  enum class Way {
    EscapeKey,  // Escape through XTest, as typed
    ReturnKey,  // Return through XTest
    CloseBox,   // the window manager's close request
  };

  explicit kvx_CTestRealDialogDriver(Way way, long timeoutMs = 10000)
      : way(way), timeoutMs(timeoutMs) {
    Register();
    Start(20);
  }
  ~kvx_CTestRealDialogDriver() override {
    Stop();
    Unregister();
  }

  bool HasActed() const noexcept { return acted; }
  bool WasForcedClosed() const noexcept { return forcedClosed; }
  // The class of the window that had the focus when the driver acted; null for a native dialog,
  // whose controls are no toolkit windows. (The window itself is gone with the dialog.)
  const wxClassInfo* GetFocusClassWhenActed() const noexcept { return focusClass; }

  void Notify() override {
    if (!dialog) return;
    void* window = dialog->GetHandle();
    if (!acted && window && Gtk<int (*)(void*)>("gtk_widget_get_mapped")(window)) {
      if (!Gtk<int (*)(void*)>("gtk_window_is_active")(window)) {
        // Raises the window and gives it the input focus: Xvfb has no window manager.
        Gtk<void (*)(void*)>("gtk_window_present")(window);
      } else if (IsNative() || HasFocusInside()) {
        if (!IsNative()) focusClass = wxWindow::FindFocus()->GetClassInfo();
        acted = true;
        Act(window);
      }
    }
    if (!forcedClosed && watch.Time() > timeoutMs) ForceClose(window);
  }

 private:
  int Enter(wxDialog* entering) override {
    if (!dialog && !acted) dialog = entering;
    return wxID_NONE;  // let it show
  }
  void Exit(wxDialog* leaving) override {
    if (leaving == dialog) dialog = nullptr;
  }

  static constexpr int kGtkResponseCancel = -6;

  template <class Function>
  static Function Gtk(const char* name) {
    void* found = dlsym(RTLD_DEFAULT, name);
    if (!found) {
      // Called from a timer inside a GTK callback, where no exception may pass.
      std::fprintf(stderr, "FATAL: GTK function %s not found\n", name);
      std::abort();
    }
    return reinterpret_cast<Function>(found);
  }

  // The native box has no window before its modal loop runs: then the next tick tries again.
  void ForceClose(void* window) {
    if (!IsNative()) {
      dialog->EndModal(wxID_CANCEL);
    } else if (window) {
      Gtk<void (*)(void*, int)>("gtk_dialog_response")(window, kGtkResponseCancel);
    } else {
      return;
    }
    forcedClosed = true;
  }

  bool IsNative() const { return dynamic_cast<wxMessageDialog*>(dialog) != nullptr; }
  bool HasFocusInside() const {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == dialog;
  }
  void Act(void* window) {
    switch (way) {
      case Way::EscapeKey:
        wxUIActionSimulator().Char(WXK_ESCAPE);
        break;
      case Way::ReturnKey:
        wxUIActionSimulator().Char(WXK_RETURN);
        break;
      case Way::CloseBox:
        // What a click on the close box does: GTK sends the window a delete event.
        Gtk<void (*)(void*)>("gtk_window_close")(window);
        break;
    }
  }

  Way way;
  long timeoutMs;
  wxStopWatch watch;
  wxDialog* dialog = nullptr;
  const wxClassInfo* focusClass = nullptr;
  bool acted = false;
  bool forcedClosed = false;
};

inline const char* kvx_TestNameOf(kvx_CTestRealDialogDriver::Way way) {
  switch (way) {
    case kvx_CTestRealDialogDriver::Way::EscapeKey:
      return "Escape";
    case kvx_CTestRealDialogDriver::Way::ReturnKey:
      return "Return";
    case kvx_CTestRealDialogDriver::Way::CloseBox:
      return "close box";
  }
  return "?";
}
