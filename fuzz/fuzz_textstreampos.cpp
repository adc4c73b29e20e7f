// kvx_CUtilTextStreamPos::ParseStd, against a reading written here: the text split at every
// ':', the last two parts decimal digits only, each from 1 to INT_MAX (leading zeros allowed);
// otherwise the position is 0 and 0 whatever it held. The input is also a context and, in its
// first eight bytes, a line and a column: the standard form of that place parses back to them
// exactly when both are at least 1.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "util/stream/util_textstreampos.h"

namespace {
// A part of decimal digits with a value from 1 to INT_MAX.
bool NumberOf(std::string_view part, int& value) {
  if (part.empty()) return false;
  std::uint64_t sum = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return false;
    sum = sum * 10 + static_cast<unsigned>(c - '0');
    if (sum > INT_MAX) return false;
  }
  value = static_cast<int>(sum);
  return sum >= 1;
}

bool ReferenceParse(std::string_view text, int& line, int& col) {
  const std::size_t colColon = text.rfind(':');
  if (colColon == std::string_view::npos) return false;
  const std::size_t lineColon = colColon ? text.rfind(':', colColon - 1) : std::string_view::npos;
  const std::size_t lineStart = lineColon == std::string_view::npos ? 0 : lineColon + 1;
  return NumberOf(text.substr(lineStart, colColon - lineStart), line) &&
         NumberOf(text.substr(colColon + 1), col);
}

void ExpectParse(std::string_view text) {
  kvx_CUtilTextStreamPos pos(-3, 77);
  const bool parsed = kvx_CUtilTextStreamPos::ParseStd(pos, kvx_CUtilStr(text));
  int line = 0, col = 0;
  const bool expected = ReferenceParse(text, line, col);
  kvx_FuzzCheck(parsed == expected, "ParseStd and the reference disagree");
  kvx_FuzzCheck(parsed ? pos.line == line && pos.col == col : pos.line == 0 && pos.col == 0,
                "the position is not the one read, or not 0:0");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ExpectParse(input);
  if (size < 8) return 0;
  std::int32_t numbers[2];
  std::memcpy(numbers, data, sizeof numbers);
  const kvx_CUtilStr context(input.substr(8));
  const kvx_CUtilStr text = kvx_CUtilTextStreamPos(numbers[0], numbers[1]).CalcStd(context);
  ExpectParse(text.GetView());
  kvx_CUtilTextStreamPos pos;
  const bool valid = numbers[0] >= 1 && numbers[1] >= 1;
  kvx_FuzzCheck(kvx_CUtilTextStreamPos::ParseStd(pos, text) == valid,
                "the standard form of a place did not parse as its numbers say");
  kvx_FuzzCheck(!valid || (pos.line == numbers[0] && pos.col == numbers[1]),
                "the standard form parsed to another place");
  return 0;
}
