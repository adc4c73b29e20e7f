/*
 * Forwards each call to a format table with the full set of rows, binary included, so lookups and
 * menu items agree.
 */
#include "gui/util/gui_util_ryxfile.h"

#include "gui/util/gui_util_formattable_p.h"

namespace {
// Cheap to build for every call, as the table holds just a row count.
kvx_CGuiUtilFormatTable Formats() noexcept {
  return kvx_CGuiUtilFormatTable(kvx_CGuiUtilFormatTable::Rows::RyxFile);
}
}  // namespace

int kvx_CGuiUtilRyxFile::CmdIdOfFormat(int format) {
  return Formats().CmdIdOfFormat(format);
}

int kvx_CGuiUtilRyxFile::FormatOfCmdId(int cmdId) {
  return Formats().FormatOfCmdId(cmdId);
}

// Relies on 0 meaning "no row": a row whose format was 0 would be denied here.
bool kvx_CGuiUtilRyxFile::IsFormatCmdId(int cmdId) {
  return FormatOfCmdId(cmdId) != 0;
}

void kvx_CGuiUtilRyxFile::AddFormatMenuItems(wxMenu* menu) {
  Formats().AddFormatMenuItems(menu);
}

void kvx_CGuiUtilRyxFile::AddFormatSubMenu(wxMenu* menu, const kvx_CUtilStr& title) {
  Formats().AddFormatSubMenu(menu, title);
}

void kvx_CGuiUtilRyxFile::CheckMenuFormat(wxMenu* menu, int format) {
  Formats().CheckMenuFormat(menu, format);
}

void kvx_CGuiUtilRyxFile::CheckMenuBarFormat(wxMenuBar* menuBar, int format) {
  Formats().CheckMenuBarFormat(menuBar, format);
}
