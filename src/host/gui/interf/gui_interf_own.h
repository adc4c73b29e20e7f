#pragma once
#include "gui/interf/gui_interf_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"

/// Owner objects of the GUI libraries: observable, referred to through eyes
/// (`kvx_CUtilEye<kvx_CGuiInterfOwn>`), which kvx_CGuiUtilSuspendOwn can empty for a while. A
/// tool derives its owners from it; whoever made one destroys it, and the eyes on it become
/// null.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CGuiInterfOwn : public virtual kvx_CUtilEyeBase {
  KVX_SYS_HOOKED_ALLOC

 public:
  ~kvx_CGuiInterfOwn() override;
};
