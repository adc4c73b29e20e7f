// Makes the engine's build check once, while the library is loaded. The event tables of the
// library's classes are bound statically by the toolkit's macros, so they are complete before
// this runs.
#include "sys/sys_version.h"

namespace {
struct VersionCheckAtLoad {
  VersionCheckAtLoad() { kvx_SysVersionCheckWith(__FILE__, KVX_BUILD_TAG); }
};
const VersionCheckAtLoad versionCheckAtLoad;
}  // namespace
