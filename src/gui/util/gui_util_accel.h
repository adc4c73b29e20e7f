#pragma once
// The standard shortcut keys of the list-editing commands.
#include <wx/accel.h>

#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "util/cont/util_array.h"

class KVX_GUI_UTIL_API kvx_CGuiUtilAccel {
 public:
  // Appends the 17 standard entries (no menu item) behind what accels holds, neither clearing
  // nor searching it first. A failing growth of the array passes its exception on and leaves
  // the array as it was after the entries appended before it.
  static void AppendStdAccel(kvx_CUtilArray<wxAcceleratorEntry>& accels);
};
