#pragma once
// Number formatting for messages and texts.
#include <cstdint>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilStrUtil {
 public:
  // Decimal text of value, with at least minDigits digits (zero-padded; 0 for none) and, when
  // groupSep is not 0, that character between groups of three digits.
  static kvx_CUtilStr StrOfIntps(std::int64_t value, int minDigits, char groupSep);
};
