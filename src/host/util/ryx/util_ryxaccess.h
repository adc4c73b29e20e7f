#pragma once
#include "util/base/util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxaccesstree.h"
#include "util/ryx/util_ryxfield.h"
#include "util/str/util_str.h"

/// One-string access to fields, beside the path accessor it is used with
/// (kvx_CUtilRyxAccessTree): a field that names one thing, such as a texture, holds exactly one
/// string item. Each takes the field the accessor gave, null included, so that a caller chains
/// the two without a test of its own.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxAccess {
 public:
  /// True when the field holds exactly one item, a string; false for null.
  static bool IsSingleStr(const kvx_CUtilRyxField* field) noexcept;
  /// The field's one string. A null field gives defaultStr silently (the accessor that gave
  /// none has reported why); a field that is not one string gives defaultStr and a warning
  /// (severity 1, "util/ryx/util_ryxaccess.not_single_str", with the item count and defaultStr
  /// as placeholders [1] and [2]), so nothing is thrown without a handler.
  static kvx_CUtilStr GetStr(kvx_CUtilMsgHandler* handler, const kvx_CUtilRyxField* field,
                             const kvx_CUtilStr& defaultStr);
  /// Makes value the field's one string, whatever it held (kvx_CUtilRyxField::SetSingleStr: on
  /// std::bad_alloc the old items stay); a null field is left alone.
  static void SetStr(kvx_CUtilRyxField* field, const kvx_CUtilStr& value);
};
