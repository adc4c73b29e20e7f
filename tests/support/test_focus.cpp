/*
 * Brings a window to the state simulated keys need, in steps: show, wait until visible, then raise
 * and focus.
 */
#include "support/test_focus.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "support/test_pump.h"

bool kvx_TestFocus(wxWindow* window, long timeoutMs) {
  wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(window), wxTopLevelWindow);
  if (!top) return false;
  top->Show();
  if (!kvx_TestPumpUntil([top] { return top->IsShownOnScreen(); }, timeoutMs)) return false;
  top->Raise();
  window->SetFocus();
  // Both waits get the full timeoutMs, so the default allows about 10 seconds in all.
  return kvx_TestPumpUntil(
      [window, top] { return wxWindow::FindFocus() == window && top->IsActive(); }, timeoutMs);
}
