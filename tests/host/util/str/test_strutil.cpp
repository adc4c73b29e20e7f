// Number texts and the name part of a path.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "util/file/util_filesystem.h"
#include "util/str/util_strutil.h"

namespace {
TEST(StrUtil, StrOfIntps) {
  // The lowest value is a case of its own: its magnitude is one more than the highest value, so
  // negating it as a signed 64-bit number would overflow.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // minDigits counts digits without the sign, so -5 with 3 gives "-005", and it pads but never
  // cuts: 12345 stays whole. A groupSep of 0 means no grouping; otherwise groups of three are
  // counted from the right.
  const struct {
    std::int64_t value;
    int minDigits;
    char groupSep;
    const char* text;
  } cases[] = {
      {0, 0, 0, "0"},
      {7, 0, 0, "7"},
      {-1, 0, 0, "-1"},
      {1234567890, 0, 0, "1234567890"},
      {kMax, 0, 0, "9223372036854775807"},
      {kMin, 0, 0, "-9223372036854775808"},
      {5, 3, 0, "005"},
      {-5, 3, 0, "-005"},
      {12345, 3, 0, "12345"},
      {0, 1, 0, "0"},
      {123, 0, ',', "123"},
      {1000, 0, '.', "1.000"},
      {1234567, 0, ',', "1,234,567"},
      {-1234567, 0, ',', "-1,234,567"},
      {kMin, 0, ',', "-9,223,372,036,854,775,808"},
      {kMax, 0, '\'', "9'223'372'036'854'775'807"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvx_CUtilStrUtil::StrOfIntps(c.value, c.minDigits, c.groupSep).GetView(), c.text)
        << c.value << " with " << c.minDigits << " digits";
  }
}

TEST(StrUtil, StrOfIntpsMatchesTheStandardLibrary) {
  // Every magnitude from one digit to nineteen, both signs, and the boundaries around them.
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t value : {power - 1, power, power + 1, -power, -power - 1}) {
      EXPECT_EQ(kvx_CUtilStrUtil::StrOfIntps(value, 0, 0).GetView(), std::to_string(value));
    }
    // The test stands between the checks and the multiplication: 10^18 is still checked, and the
    // step to 10^19, which overflows a signed 64-bit number, is not taken.
    if (power > std::numeric_limits<std::int64_t>::max() / 10) break;
  }
}

TEST(Filesystem, GetName) {
  // The name is what follows the last '/', so a path that ends in one has an empty name, and a
  // path without one is its own name.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"scene.ryx", "scene.ryx"},
      {"data/scene.ryx", "scene.ryx"},
      {"/abs/path/to/file.tar.gz", "file.tar.gz"},
      {"/root", "root"},
      {"dir/", ""},
      {"/", ""},
      {"", ""},
      {"a//b", "b"},
      {"win\\style\\name", "win\\style\\name"},  // '/' is the only separator
      {"./.hidden", ".hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvx_CUtilFilesystem::GetName(c.path).GetView(), c.name) << c.path;
  }
}
}  // namespace
