#include "gui/util/gui_util_accel.h"

namespace {
struct StdAccel {
  int flags;
  int keyCode;
  int cmdId;
};

// Key codes by symbol: the toolkit renumbered its special keys (WXK_INSERT, WXK_F2) over the
// years. Shift+Delete clears the clipboard; Cut's second key is Ctrl+Delete.
constexpr StdAccel kStdAccels[] = {
    {wxACCEL_NORMAL, WXK_DELETE, CmdIdDelete},
    {wxACCEL_CTRL, 'Y', CmdIdClearClipboard},
    {wxACCEL_SHIFT, WXK_DELETE, CmdIdClearClipboard},
    {wxACCEL_CTRL, 'C', CmdIdCopy},
    {wxACCEL_CTRL, WXK_INSERT, CmdIdCopy},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', CmdIdCopyAdd},
    {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_INSERT, CmdIdCopyAdd},
    {wxACCEL_CTRL, 'X', CmdIdCut},
    {wxACCEL_CTRL, WXK_DELETE, CmdIdCut},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'X', CmdIdCutAdd},
    {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_DELETE, CmdIdCutAdd},
    {wxACCEL_CTRL, 'V', CmdIdPasteAbove},
    {wxACCEL_SHIFT, WXK_INSERT, CmdIdPasteAbove},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'V', CmdIdPasteBelow},
    {wxACCEL_CTRL, 'N', CmdIdNewAbove},
    {wxACCEL_CTRL | wxACCEL_ALT, 'N', CmdIdNewBelow},
    {wxACCEL_NORMAL, WXK_F2, CmdIdRename},
};
}  // namespace

void kvx_CGuiUtilAccel::AppendStdAccel(kvx_CUtilArray<wxAcceleratorEntry>& accels) {
  for (const StdAccel& accel : kStdAccels) {
    accels.Append(wxAcceleratorEntry(accel.flags, accel.keyCode, accel.cmdId));
  }
}
