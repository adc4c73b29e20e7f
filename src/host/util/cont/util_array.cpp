/*
 * Builds the error that kvx_CUtilArray throws for a bad index.
 */
#include "util/cont/util_array.h"

#include "util/str/util_strutil.h"

kvx_CUtilArrayOutOfRange::kvx_CUtilArrayOutOfRange(const char* elemType, const char* function,
                                                   int count, int index)
    : kvx_CUtilMsg("util/cont/util_array.idx_out_of_range",
                   "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. "
                   "Index [4] is out of range.") {
  // The order of these calls matters: after this empty context, each one fills the next
  // placeholder, so moving one changes the message.
  AddInfo("");
  AddInfo(elemType);
  AddInfo(function);
  AddInfo(kvx_CUtilStrUtil::StrOfIntps(count, 0, 0));
  AddInfo(kvx_CUtilStrUtil::StrOfIntps(index, 0, 0));
}

kvx_CUtilArrayOutOfRange::~kvx_CUtilArrayOutOfRange() = default;
