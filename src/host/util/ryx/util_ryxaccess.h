#pragma once
// One-string access to fields, beside the path accessor it is used with.
#include "util/base/util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxaccesstree.h"
#include "util/ryx/util_ryxfield.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilRyxAccess {
 public:
  // True when the field holds exactly one item, a string; false for null.
  static bool IsSingleStr(const kvx_CUtilRyxField* field) noexcept;
  // The field's one string. A null field gives defaultStr silently (the accessor that gave
  // none has reported why); a field that is not one string gives defaultStr and a warning
  // (severity 1, "util/ryx/util_ryxaccess.not_single_str"), so nothing is thrown without a
  // handler.
  static kvx_CUtilStr GetStr(kvx_CUtilMsgHandler* handler, const kvx_CUtilRyxField* field,
                             const kvx_CUtilStr& defaultStr);
  // Makes value the field's one string; a null field is left alone.
  static void SetStr(kvx_CUtilRyxField* field, const kvx_CUtilStr& value);
};
