#pragma once
#include "gui/util/gui_util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"

class kvx_CUtilRyxChunk;

/// One-call access to a string field of a chunk, named by its path ("material/name").
///
/// Reports about the path and the field come from the engine's accessors through msgHandler,
/// under the engine's report-or-throw rule; info is the context of the path accessor's reports.
/// A malformed path, a null chunk or an entry of the wrong kind on the way is an error
/// (severity 2, "util/ryx/util_ryxaccess.bad_path", "null_chunk" or "wrong_kind"), thrown as
/// kvx_CUtilMsg without a handler; a missing field is no error. The caller owns the chunk.
/// \ingroup chunkedit
class KVX_GUI_UTIL_API kvx_CGuiUtilRyxData {
 public:
  /// Whether the field at path exists and holds exactly one string; a missing field gives
  /// false silently.
  static bool HasStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                     kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path);
  /// The field's one string; the empty string for a missing field, and a warning to msgHandler
  /// for a field that holds something else ("util/ryx/util_ryxaccess.not_single_str", severity
  /// 1: never thrown).
  static kvx_CUtilStr GetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                             kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path);
  /// Makes the field (and the sub-chunks on its path) where there is none, and gives it value as
  /// its one string; a failure (std::bad_alloc) leaves the chunk as it was. A path that would
  /// nest deeper than the chunk's limit is refused ("util/ryx/util_ryxaccess.too_deep"), and
  /// so is one of the errors above: nothing is made or changed then.
  static void SetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                     kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path, const kvx_CUtilStr& value);
};
