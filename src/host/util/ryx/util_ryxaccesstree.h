#pragma once
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

/// Fields of a chunk tree named by paths: entry names joined by '/', e.g. "material/color".
///
/// The accessors find a field, or make it with the sub-chunks on its way, in one call; the
/// field stays the chunk's, and the pointer given back holds one more reference to it.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxAccessTree {
 public:
  /// The field at path, or null. Reports go to handler under the report-or-throw rule, with
  /// info as their context, the path as placeholder [1] and the name at fault as [2], codes
  /// "util/ryx/util_ryxaccess." +
  /// - bad_path (severity 2): an empty path or component, or a component that is no name;
  /// - null_chunk (2): chunk is null (a bad path is reported first);
  /// - wrong_kind (2): a component before the last is a field, or the last is a sub-chunk;
  /// - missing (2): an entry on the way is missing, reported only when reportMissing is set;
  ///   without it a missing entry gives null silently.
  ///
  /// With create, missing sub-chunks on the way and an empty field at the end are made (then
  /// nothing is missing, so nothing is reported as missing); a path that would nest chunks
  /// deeper than kvx_CUtilRyxChunk::MaxDepth is refused (too_deep, severity 2) before anything
  /// is made. A failure to allocate leaves the chunk as it was: the missing entries are made
  /// detached and linked in last, by one insertion.
  static kvx_CUtilPtr<kvx_CUtilRyxField> AccessFieldVal(kvx_CUtilMsgHandler* handler,
                                                        const kvx_CUtilStr& info,
                                                        kvx_CUtilRyxChunk* chunk,
                                                        const kvx_CUtilStr& path,
                                                        bool reportMissing, bool create);
  /// AccessFieldVal with create (and reportMissing unset), then value as the field's one
  /// string, all or nothing: a field made here has its value before it is linked in, and an
  /// existing one keeps its items when the new string finds no room, so that no failure leaves
  /// an empty or half-changed field. Reports as AccessFieldVal.
  static kvx_CUtilPtr<kvx_CUtilRyxField> SetFieldStr(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& info,
                                                     kvx_CUtilRyxChunk* chunk,
                                                     const kvx_CUtilStr& path,
                                                     const kvx_CUtilStr& value);

  /// The entry at path, a field or a sub-chunk, found without reports or changes: true with its
  /// chunk in holder and its index there, or false (a malformed path, a null chunk, or nothing
  /// there), leaving holder and index as they were.
  static bool FindEntry(kvx_CUtilRyxChunk* chunk, std::string_view path, kvx_CUtilRyxChunk*& holder,
                        int& index);
};
