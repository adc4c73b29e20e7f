#pragma once
// Numbers shared with the tools: the command identifiers that context menus, format menus and
// the standard accelerators carry, and the engine format codes the format menus stand for. A
// tool handles a command from a menu and from a key alike, by these identifiers.
#include "util/stream/util_unicodestream.h"

// Toolkit menu and window identifiers. 10, 16 and 19 are no command of this library; 24 to 35
// are left free, so that the format commands keep their own numbers.
enum kvx_EGuiUtilCmdId : int {
  CmdIdEdit = 9,
  CmdIdClearClipboard = 11,
  CmdIdCopy = 12,
  CmdIdCopyAdd = 13,
  CmdIdCut = 14,
  CmdIdCutAdd = 15,
  CmdIdPasteAbove = 17,
  CmdIdPasteBelow = 18,
  CmdIdNewAbove = 20,
  CmdIdNewBelow = 21,
  CmdIdDelete = 22,
  CmdIdRename = 23,

  CmdIdFormatAscii = 36,
  CmdIdFormatUtf8 = 37,
  CmdIdFormatUtf16Be = 38,
  CmdIdFormatUtf16Le = 39,
  CmdIdFormatBinary = 40,
};

// The engine streams' own codes (2 is none of them); 0 answers a value without a format.
enum kvx_EGuiUtilFormat : int {
  FormatAscii = kvx_UtilFormatAscii,
  FormatUtf8 = kvx_UtilFormatUtf8,
  FormatUtf16Be = kvx_UtilFormatUtf16Be,
  FormatUtf16Le = kvx_UtilFormatUtf16Le,
  FormatBinary = kvx_UtilFormatBinary,
};
