#pragma once
// The format rows behind both format menus, internal to the library: the encoding menu is the
// data-file menu without its last row (binary), so the two can never drift apart.
#include <cstddef>

#include "util/str/util_str.h"

class wxMenu;
class wxMenuBar;

class kvx_CGuiUtilFormatTable {
 public:
  enum class Rows {
    RyxFile,  // every row
    Unicode,  // the text encodings: every row but binary
  };

  explicit kvx_CGuiUtilFormatTable(Rows rows) noexcept;

  // Plain lookups in the rows; 0 for a value without a row.
  int CmdIdOfFormat(int format) const noexcept;
  int FormatOfCmdId(int cmdId) const noexcept;

  // One radio item per row, in row order, appended to menu and so one radio group.
  void AddFormatMenuItems(wxMenu* menu) const;
  // The items in a new sub-menu, appended to menu as an item with identifier 0.
  void AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title) const;
  // Checks the format's item wherever menu (or the bar's menus) holds it; nothing for a code
  // without a row or an item the menu does not hold.
  void CheckMenuFormat(wxMenu* menu, int format) const;
  void CheckMenuBarFormat(wxMenuBar* menuBar, int format) const;

 private:
  template <class Menu>
  void CheckFormat(Menu* menu, int format) const;

  std::size_t rowCount;
};
