#include "util/str/util_strutil.h"

#include <algorithm>

kvx_CUtilStr kvx_CUtilStrUtil::StrOfIntps(std::int64_t value, int minDigits, char groupSep) {
  // Works on the magnitude as unsigned, so INT64_MIN has no overflow.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
  char digits[96];  // reversed: up to 64 digits, their separators and the sign
  int len = 0;
  const int wanted = std::clamp(minDigits, 1, 64);
  for (int count = 0; magnitude != 0 || count < wanted; ++count) {
    if (groupSep && count && count % 3 == 0) digits[len++] = groupSep;
    digits[len++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (value < 0) digits[len++] = '-';
  std::reverse(digits, digits + len);
  return kvx_CUtilStr(digits, static_cast<std::size_t>(len));
}
