/*
 * Defines the virtual destructor, through which RefReleaseOf deletes objects of derived classes.
 */
#include "util/base/util_ptr.h"

kvx_CUtilPtrBase::~kvx_CUtilPtrBase() = default;
