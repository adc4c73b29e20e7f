#pragma once
// Keyboard focus for tests that send real input (wxUIActionSimulator, through XTest).
class wxWindow;

// Shows window's top-level window, raises it and gives window the focus, then waits (bounded)
// until the toolkit says window has the focus and its top-level window is active: simulated
// keys go to the focused window of the active one, so sending them earlier loses them.
// Returns false when that did not happen in time.
bool kvx_TestFocus(wxWindow* window, long timeoutMs = 5000);
