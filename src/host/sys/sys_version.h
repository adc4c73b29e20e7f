#pragma once
/// \file
/// Build compatibility check: every engine library calls it once while it is loaded, with the
/// path of the unit that makes the call and the build tag it was compiled with. A tag has the
/// form `korvex_<os>_<compiler>_<arch>_<variant>`, as in `korvex_linux_gcc_x64_release`.
/// \ingroup host_sys
#include "sys/sys_api.h"

/// A tag that differs from this library's own writes one line to stderr; the process goes on.
/// It runs from static initialisers, before any application object exists, and touches no
/// toolkit; null arguments count as "".
KVX_SYS_API void kvx_SysVersionCheckWith(const char* sourceFile, const char* buildTag);

/// The tag this library was built with.
KVX_SYS_API const char* kvx_SysBuildTag();

/// Diagnostics: how many checks were made.
KVX_SYS_API int kvx_SysVersionCheckCount();
/// The source argument of the latest check ("" before any).
KVX_SYS_API const char* kvx_SysVersionCheckLastSource();
/// The tag argument of the latest check ("" before any).
KVX_SYS_API const char* kvx_SysVersionCheckLastTag();
