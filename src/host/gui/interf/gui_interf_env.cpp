/*
 * Anchors both interfaces' vtables here through their out-of-line virtual destructors.
 */
#include "gui/interf/gui_interf_env.h"

kvx_CGuiInterfStreamSource::~kvx_CGuiInterfStreamSource() = default;
kvx_CGuiInterfEnv::~kvx_CGuiInterfEnv() = default;
