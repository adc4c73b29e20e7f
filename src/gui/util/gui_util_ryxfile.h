#pragma once
// The format menu of data files: ASCII, UTF-8, UTF-16 big and little endian, and binary.
// Formats are the engine's codes (FormatAscii...); the items carry CmdIdFormat... identifiers.
#include <wx/menu.h>

#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "util/str/util_str.h"

class KVX_GUI_UTIL_API kvx_CGuiUtilRyxFile {
 public:
  // 0 for a value that is none of this menu's formats or items.
  static int CmdIdOfFormat(int format);
  static int FormatOfCmdId(int cmdId);
  static bool IsFormatCmdId(int cmdId);

  // Appends the radio items, one group, in menu order; checks none (the toolkit shows the
  // first checked).
  static void AddFormatMenuItems(wxMenu* menu);
  // Appends one item, identifier 0 and the title as its text, holding the items as a sub-menu
  // that menu owns from then on.
  static void AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title);

  // Checks the format's item, inside sub-menus (and in every menu of the bar) too, which
  // unchecks the rest of its group. A format without an item here, or an item that the menu
  // does not hold, leaves the menu as it is.
  static void CheckMenuFormat(wxMenu* menu, int format);
  static void CheckMenuBarFormat(wxMenuBar* menuBar, int format);
};
