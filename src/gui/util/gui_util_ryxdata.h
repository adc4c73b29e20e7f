#pragma once
// One-call access to a string field of a chunk, named by its path ("material/name"). Reports
// about the path and the field come from the engine's accessors through msgHandler, under
// the engine's report-or-throw rule; info is the context of the path accessor's reports.
#include "gui/util/gui_util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"

class kvx_CUtilRyxChunk;

class KVX_GUI_UTIL_API kvx_CGuiUtilRyxData {
 public:
  // Whether the field at path exists and holds exactly one string; a missing field gives
  // false silently.
  static bool HasStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                     kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path);
  // The field's one string; the empty string for a missing field, and a warning to msgHandler
  // for a field that holds something else.
  static kvx_CUtilStr GetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                             kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path);
  // Makes the field (and the sub-chunks on its path) where there is none, and gives it value as
  // its one string; a failure (std::bad_alloc) leaves the chunk as it was.
  static void SetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                     kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path, const kvx_CUtilStr& value);
};
