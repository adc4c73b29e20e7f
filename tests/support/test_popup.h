#pragma once
// Driving popup menus in tests. wxWindow::PopupMenu runs a modal loop until the popup closes,
// so a test starts a kvx_CTestPopupDriver first and then lets the code under test pop up.
#include <wx/stopwatch.h>
#include <wx/timer.h>

class wxMenu;

// Whether the menu's popup is on screen.
bool kvx_TestIsMenuShown(wxMenu* menu);
// Closes the popup without a choice, as Escape or a click elsewhere does.
void kvx_TestCloseMenu(wxMenu* menu);
// Chooses the item as a click does, through GTK's own activation.
void kvx_TestActivateMenuItem(wxMenu* menu, int id);

// Acts on a popup menu from a timer once the popup is on screen (timers run inside the popup's
// modal loop). If the popup is still open `timeoutMs` after it started, it closes the popup,
// so a test fails instead of hanging.
class kvx_CTestPopupDriver : public wxTimer {
 public:
  enum class Way {
    SendEvent,    // the menu event the toolkit would send, then close: the quickest path
    GtkActivate,  // GTK activates the item, as on a click
    Keyboard,     // Down to the item and Return, through XTest
    Dismiss,      // close without a choice
  };

  // id: the item to choose (not used for Dismiss). Starts at once.
  kvx_CTestPopupDriver(wxMenu* menu, Way way, int id = 0, long timeoutMs = 5000);
  ~kvx_CTestPopupDriver() override;

  bool HasActed() const noexcept { return acted; }
  bool WasForcedClosed() const noexcept { return forcedClosed; }

  void Notify() override;

 private:
  void Act();

  wxMenu* menu;
  Way way;
  int id;
  long timeoutMs;
  wxStopWatch watch;
  bool acted = false;
  bool forcedClosed = false;
};
