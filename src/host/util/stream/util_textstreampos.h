#pragma once
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

/// A place in a text: line and column counted from 1; 0 and 0 name no place. Columns count
/// characters (code points), a tab counting 1, as the text control counts them.
///
/// The standard text form appends the place to a context with ':': "scene.ryx:3:7", or "3:7"
/// for an empty context, the form compilers print and editors jump to. The chunk reader gives
/// an error's place in it as the message's first info item, and entries read from text carry
/// it as their info.
/// \ingroup host_stream
class KVX_UTIL_API kvx_CUtilTextStreamPos {
 public:
  int line = 0;  ///< The line, from 1; 0 for no place.
  int col = 0;   ///< The column, in characters from 1; 0 for no place.

  /// No place: line 0, column 0.
  kvx_CUtilTextStreamPos() noexcept = default;
  /// The place at line atLine and column atCol, taken as they are.
  kvx_CUtilTextStreamPos(int atLine, int atCol) noexcept : line(atLine), col(atCol) {}

  /// Reads the last two ':'-separated components of text as line and column, so that a context
  /// with ':' of its own still reads. True when both are decimal numbers (digits only) from 1 to
  /// INT_MAX; otherwise false, with pos at 0 and 0.
  static bool ParseStd(kvx_CUtilTextStreamPos& pos, const kvx_CUtilStr& text);

  /// The standard text form with the given context.
  kvx_CUtilStr CalcStd(const kvx_CUtilStr& context) const;
  /// Appends the standard form of context, line and col to out, with no string of its own: the
  /// road of readers that format many places.
  static void AppendStd(std::string& out, std::string_view context, int line, int col);
};
