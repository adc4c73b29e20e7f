#pragma once
/// \file
/// Numbers shared with the tools: the command identifiers that context menus, format menus and
/// the standard accelerators carry, and the engine format codes the format menus stand for. A
/// tool handles a command from a menu and from a key alike, by these identifiers; what a
/// command does is the tool's business.
/// \ingroup cmdmenus
#include "util/stream/util_unicodestream.h"

/// Toolkit menu and window identifiers. 10, 16 and 19 are no command of this library; 24 to 35
/// are left free, so that the format commands keep their own numbers. The label keys are
/// those the context menu asks the environment for.
enum kvx_EGuiUtilCmdId : int {
  CmdIdEdit = 9,             ///< Edit, label key "menu_edit"; no standard key.
  CmdIdClearClipboard = 11,  ///< Clear clipboard, "menu_clear_clipboard".
  CmdIdCopy = 12,            ///< Copy, "menu_copy".
  CmdIdCopyAdd = 13,         ///< Copy, adding to the clipboard, "menu_copy_add".
  CmdIdCut = 14,             ///< Cut, "menu_cut".
  CmdIdCutAdd = 15,          ///< Cut, adding to the clipboard, "menu_cut_add".
  CmdIdPasteAbove = 17,      ///< Paste above the selection, "menu_paste_above".
  CmdIdPasteBelow = 18,      ///< Paste below the selection, "menu_paste_below".
  CmdIdNewAbove = 20,        ///< New entry above, "menu_new_above".
  CmdIdNewBelow = 21,        ///< New entry below, "menu_new_below".
  CmdIdDelete = 22,          ///< Delete, "menu_delete".
  CmdIdRename = 23,          ///< Rename, "menu_rename".

  CmdIdFormatAscii = 36,    ///< The format menus' item of FormatAscii.
  CmdIdFormatUtf8 = 37,     ///< The item of FormatUtf8.
  CmdIdFormatUtf16Be = 38,  ///< The item of FormatUtf16Be.
  CmdIdFormatUtf16Le = 39,  ///< The item of FormatUtf16Le.
  CmdIdFormatBinary = 40,   ///< The item of FormatBinary, in the data-file menu only.
};

/// The engine streams' own codes (2 is none of them); 0 answers a value without a format.
enum kvx_EGuiUtilFormat : int {
  FormatAscii = kvx_UtilFormatAscii,      ///< 1: ASCII text.
  FormatUtf8 = kvx_UtilFormatUtf8,        ///< 3: UTF-8 text without a BOM.
  FormatUtf16Be = kvx_UtilFormatUtf16Be,  ///< 4: UTF-16 big endian, with a BOM.
  FormatUtf16Le = kvx_UtilFormatUtf16Le,  ///< 5: UTF-16 little endian, with a BOM.
  FormatBinary = kvx_UtilFormatBinary,    ///< 0x8000: the binary form of a chunk.
};
