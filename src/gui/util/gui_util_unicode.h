#pragma once
#include <wx/menu.h>

#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "util/str/util_str.h"

/// The encoding menu of plain text files: the data-file format menu kvx_CGuiUtilRyxFile
/// without binary.
///
/// Formats are the engine's codes (kvx_EGuiUtilFormat); the items carry the same CmdIdFormat...
/// identifiers and labels as the data-file menu's first four. No operation reports or throws on
/// its own; menus and menu bars must not be null.
/// \ingroup cmdmenus
class KVX_GUI_UTIL_API kvx_CGuiUtilUnicode {
 public:
  /// The identifier of format's item; 0 for a value that is none of this menu's formats.
  static int CmdIdOfFormat(int format);
  /// The format of the item cmdId; 0 for a value that is none of this menu's items.
  static int FormatOfCmdId(int cmdId);
  /// Whether cmdId is one of this menu's items: the test a menu handler makes first.
  static bool IsFormatCmdId(int cmdId);

  /// Appends the radio items, one group, in menu order; checks none (the toolkit shows the
  /// first checked).
  static void AddFormatMenuItems(wxMenu* menu);
  /// Appends one item, identifier 0 and the title as its text, holding the items as a sub-menu
  /// that menu owns from then on.
  static void AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title);

  /// Checks the format's item, inside sub-menus too, which unchecks the rest of its group. A
  /// format without an item here, or an item that the menu does not hold, leaves the menu as it
  /// is.
  static void CheckMenuFormat(wxMenu* menu, int format);
  /// CheckMenuFormat over every menu of the bar: the format menu may be any of them.
  static void CheckMenuBarFormat(wxMenuBar* menuBar, int format);
};
