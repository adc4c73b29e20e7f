#pragma once
#include <cstdint>

#include "util/base/util_api.h"
#include "util/str/util_str.h"

/// Number formatting for messages and texts.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilStrUtil {
 public:
  /// Decimal text of value, with at least minDigits digits (zero-padded; 0 for none, at most
  /// 64) and, when groupSep is not 0, that character between groups of three digits:
  /// StrOfIntps(-1234567, 0, ',') is "-1,234,567".
  static kvx_CUtilStr StrOfIntps(std::int64_t value, int minDigits, char groupSep);
};
