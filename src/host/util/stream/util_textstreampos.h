#pragma once
// A place in a text: line and column counted from 1; 0 and 0 name no place. Columns count
// characters (code points), a tab counting 1. The standard text form appends the place to a
// context with ':': "scene.ryx:3:7", or "3:7" for an empty context.
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilTextStreamPos {
 public:
  int line = 0;
  int col = 0;

  kvx_CUtilTextStreamPos() noexcept = default;
  kvx_CUtilTextStreamPos(int atLine, int atCol) noexcept : line(atLine), col(atCol) {}

  // Reads the last two ':'-separated components of text as line and column. True when both are
  // decimal numbers from 1 to INT_MAX; otherwise pos is left at 0 and 0.
  static bool ParseStd(kvx_CUtilTextStreamPos& pos, const kvx_CUtilStr& text);

  // The standard text form with the given context.
  kvx_CUtilStr CalcStd(const kvx_CUtilStr& context) const;
  static void AppendStd(std::string& out, std::string_view context, int line, int col);
};
