#pragma once
// Owner objects of the GUI libraries: observable, referred to through eyes.
#include "gui/interf/gui_interf_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"

class KVX_GUI_INTERF_API kvx_CGuiInterfOwn : public virtual kvx_CUtilEyeBase {
  KVX_SYS_HOOKED_ALLOC

 public:
  ~kvx_CGuiInterfOwn() override;
};
