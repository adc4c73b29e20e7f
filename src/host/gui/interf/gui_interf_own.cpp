/*
 * Defines the destructor; the observable base then nulls remaining eyes.
 */
#include "gui/interf/gui_interf_own.h"

kvx_CGuiInterfOwn::~kvx_CGuiInterfOwn() = default;
