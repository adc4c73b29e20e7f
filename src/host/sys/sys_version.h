#pragma once
// Build compatibility check: every engine library calls it once while it is loaded, with the
// path of the unit that makes the call and the build tag it was compiled with.
#include "sys/sys_api.h"

// A tag that differs from this library's own writes one line to stderr; the process goes on.
KVX_SYS_API void kvx_SysVersionCheckWith(const char* sourceFile, const char* buildTag);

// The tag this library was built with.
KVX_SYS_API const char* kvx_SysBuildTag();

// Diagnostics: how many checks were made, and the arguments of the latest one ("" before any).
KVX_SYS_API int kvx_SysVersionCheckCount();
KVX_SYS_API const char* kvx_SysVersionCheckLastSource();
KVX_SYS_API const char* kvx_SysVersionCheckLastTag();
