/*
 * Answers each call from a format table built on the spot and limited to its Unicode rows, so the
 * menu keeps no state between calls and both lookups and menu updates use the same rows.
 */
#include "gui/util/gui_util_unicode.h"

#include "gui/util/gui_util_formattable_p.h"

namespace {
kvx_CGuiUtilFormatTable Formats() noexcept {
  return kvx_CGuiUtilFormatTable(kvx_CGuiUtilFormatTable::Rows::Unicode);
}
}  // namespace

int kvx_CGuiUtilUnicode::CmdIdOfFormat(int format) {
  return Formats().CmdIdOfFormat(format);
}

int kvx_CGuiUtilUnicode::FormatOfCmdId(int cmdId) {
  return Formats().FormatOfCmdId(cmdId);
}

bool kvx_CGuiUtilUnicode::IsFormatCmdId(int cmdId) {
  // Relies on 0 meaning "no item", so a format with code 0 could never be recognised here.
  return FormatOfCmdId(cmdId) != 0;
}

void kvx_CGuiUtilUnicode::AddFormatMenuItems(wxMenu* menu) {
  Formats().AddFormatMenuItems(menu);
}

void kvx_CGuiUtilUnicode::AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title) {
  Formats().AddFormatSubMenu(menu, title);
}

void kvx_CGuiUtilUnicode::CheckMenuFormat(wxMenu* menu, int format) {
  Formats().CheckMenuFormat(menu, format);
}

void kvx_CGuiUtilUnicode::CheckMenuBarFormat(wxMenuBar* menuBar, int format) {
  Formats().CheckMenuBarFormat(menuBar, format);
}
