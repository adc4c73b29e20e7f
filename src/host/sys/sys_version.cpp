/*
 * Compares a caller's build tag with this library's own, warns when they differ, and keeps the
 * count and latest arguments for the getters.
 */
#include "sys/sys_version.h"

#include <cstdio>
#include <cstring>

namespace {
// Plain values, no constructors: checks run from other libraries' static initialisers, possibly
// before this unit's own.
int g_checkCount = 0;
const char* g_lastSource = "";
const char* g_lastTag = "";
}  // namespace

void kvx_SysVersionCheckWith(const char* sourceFile, const char* buildTag) {
  ++g_checkCount;
  // Only the pointer is kept, so the string must outlive later getter calls, as a literal does.
  // Null becomes "" because strcmp and %s need a string.
  g_lastSource = sourceFile ? sourceFile : "";
  g_lastTag = buildTag ? buildTag : "";
  if (std::strcmp(g_lastTag, KVX_BUILD_TAG) != 0) {
    std::fprintf(stderr,
                 "korvex: build mismatch: %s was built as \"%s\", the system library as \"%s\"\n",
                 g_lastSource, g_lastTag, KVX_BUILD_TAG);
  }
}

const char* kvx_SysBuildTag() {
  return KVX_BUILD_TAG;
}
int kvx_SysVersionCheckCount() {
  return g_checkCount;
}
const char* kvx_SysVersionCheckLastSource() {
  return g_lastSource;
}
const char* kvx_SysVersionCheckLastTag() {
  return g_lastTag;
}
