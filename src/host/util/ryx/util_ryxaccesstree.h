#pragma once
// Fields of a chunk tree named by paths: entry names joined by '/', e.g. "material/color".
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilRyxAccessTree {
 public:
  // The field at path, or null. Reports go to handler under the report-or-throw rule, with info
  // as their context, codes "util/ryx/util_ryxaccess.<key>":
  //   bad_path (severity 2): an empty path or component, or a component that is no name;
  //   null_chunk (2): chunk is null;
  //   wrong_kind (2): a component before the last is a field, or the last is a sub-chunk;
  //   missing (2): an entry on the way is missing, reported only when reportMissing is set;
  //     without it a missing entry gives null silently.
  // With create, missing sub-chunks on the way and an empty field at the end are made (then
  // nothing is missing, so nothing is reported as missing); a path that would nest chunks
  // deeper than kvx_CUtilRyxChunk::MaxDepth is refused (too_deep, severity 2) before anything
  // is made. A failure to allocate leaves the chunk as it was: the missing entries are made
  // detached and linked in last.
  static kvx_CUtilPtr<kvx_CUtilRyxField> AccessFieldVal(kvx_CUtilMsgHandler* handler,
                                                        const kvx_CUtilStr& info,
                                                        kvx_CUtilRyxChunk* chunk,
                                                        const kvx_CUtilStr& path,
                                                        bool reportMissing, bool create);
  // AccessFieldVal with create, then value as the field's one string, all or nothing: a field
  // made here has its value before it is linked in, so that no failure leaves an empty one.
  static kvx_CUtilPtr<kvx_CUtilRyxField> SetFieldStr(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& info,
                                                     kvx_CUtilRyxChunk* chunk,
                                                     const kvx_CUtilStr& path,
                                                     const kvx_CUtilStr& value);

  // The entry at path, a field or a sub-chunk, found without reports or changes: its chunk and
  // index, or false (a malformed path, a null chunk, or nothing there).
  static bool FindEntry(kvx_CUtilRyxChunk* chunk, std::string_view path, kvx_CUtilRyxChunk*& holder,
                        int& index);
};
