/*
 * Defines the interface's only non-pure virtual, the destructor, out of line.
 */
#include "comp/resmgr/comp_resmgr.h"

kvx_CCompResMgr::~kvx_CCompResMgr() = default;
