#pragma once
#include <wx/accel.h>

#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "util/cont/util_array.h"

/// The standard shortcut keys of the list-editing commands.
///
/// The library only hands out the entries: the tool makes a `wxAcceleratorTable` of them and
/// attaches it to a window. A key then sends that window the menu command (`wxEVT_MENU`) of
/// the entry's identifier, the event that the context menu's item of that command sends too,
/// so one handler serves both. A table on a frame takes its keys before a focused text control
/// sees them; attached to a list window, the keys act on the list only.
/// \ingroup cmdmenus
class KVX_GUI_UTIL_API kvx_CGuiUtilAccel {
 public:
  /// Appends the 17 standard entries (no menu item) behind what accels holds, neither clearing
  /// nor searching it first. A failing growth of the array passes its exception on and leaves
  /// the array as it was after the entries appended before it.
  ///
  /// The entries, in this order:
  /// | Command | Keys |
  /// |---|---|
  /// | CmdIdDelete | Delete |
  /// | CmdIdClearClipboard | Ctrl+Y, Shift+Delete |
  /// | CmdIdCopy | Ctrl+C, Ctrl+Insert |
  /// | CmdIdCopyAdd | Ctrl+Shift+C, Ctrl+Shift+Insert |
  /// | CmdIdCut | Ctrl+X, Ctrl+Delete |
  /// | CmdIdCutAdd | Ctrl+Shift+X, Ctrl+Shift+Delete |
  /// | CmdIdPasteAbove | Ctrl+V, Shift+Insert |
  /// | CmdIdPasteBelow | Ctrl+Shift+V |
  /// | CmdIdNewAbove | Ctrl+N |
  /// | CmdIdNewBelow | Ctrl+Alt+N |
  /// | CmdIdRename | F2 |
  ///
  /// Modifiers must match exactly: Ctrl+Shift+C is no Ctrl+C. The key codes are the toolkit's
  /// symbols, which wxWidgets 3.2 renumbered (`WXK_INSERT` is 322, `WXK_F2` 341).
  static void AppendStdAccel(kvx_CUtilArray<wxAcceleratorEntry>& accels);
};
