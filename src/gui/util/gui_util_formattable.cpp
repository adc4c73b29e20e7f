#include "gui/util/gui_util_formattable_p.h"

#include <wx/menu.h>

#include <iterator>
#include <memory>

#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_cmdid.h"
#include "sys/sys_mem.h"

namespace {
struct FormatRow {
  int format;
  int cmdId;
  const char* label;  // the library's own wording, not a key
};

constexpr FormatRow kRows[] = {
    {FormatAscii, CmdIdFormatAscii, "ASCII"},
    {FormatUtf8, CmdIdFormatUtf8, "UTF-8"},
    {FormatUtf16Be, CmdIdFormatUtf16Be, "UTF-16 big endian"},
    {FormatUtf16Le, CmdIdFormatUtf16Le, "UTF-16 little endian"},
    {FormatBinary, CmdIdFormatBinary, "Binary"},
};
}  // namespace

kvx_CGuiUtilFormatTable::kvx_CGuiUtilFormatTable(Rows rows) noexcept
    : rowCount(rows == Rows::RyxFile ? std::size(kRows) : std::size(kRows) - 1) {}

int kvx_CGuiUtilFormatTable::CmdIdOfFormat(int format) const noexcept {
  for (std::size_t i = 0; i < rowCount; ++i) {
    if (kRows[i].format == format) return kRows[i].cmdId;
  }
  return 0;
}

int kvx_CGuiUtilFormatTable::FormatOfCmdId(int cmdId) const noexcept {
  for (std::size_t i = 0; i < rowCount; ++i) {
    if (kRows[i].cmdId == cmdId) return kRows[i].format;
  }
  return 0;
}

void kvx_CGuiUtilFormatTable::AddFormatMenuItems(wxMenu* menu) const {
  for (std::size_t i = 0; i < rowCount; ++i) {
    menu->AppendRadioItem(kRows[i].cmdId, wxString::FromUTF8(kRows[i].label), wxEmptyString);
  }
}

void kvx_CGuiUtilFormatTable::AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title) const {
  // Ours until the menu takes it; the toolkit deletes it through the hooks that made it.
  std::unique_ptr<wxMenu> subMenu(new kvx_CSysHooked<wxMenu>());
  AddFormatMenuItems(subMenu.get());
  const wxString text = kvx_GuiInterfWxStrOfEngStr(title);
  menu->Append(0, text, subMenu.get(), wxEmptyString);
  subMenu.release();
}

// Check finds the item inside sub-menus too, and the radio group unchecks the others. The
// toolkit asserts on an identifier it does not find, so that case is left out here.
template <class Menu>
void kvx_CGuiUtilFormatTable::CheckFormat(Menu* menu, int format) const {
  const int cmdId = CmdIdOfFormat(format);
  if (cmdId != 0 && menu->FindItem(cmdId)) menu->Check(cmdId, true);
}

void kvx_CGuiUtilFormatTable::CheckMenuFormat(wxMenu* menu, int format) const {
  CheckFormat(menu, format);
}

void kvx_CGuiUtilFormatTable::CheckMenuBarFormat(wxMenuBar* menuBar, int format) const {
  CheckFormat(menuBar, format);
}
