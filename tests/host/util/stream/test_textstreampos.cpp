// Places in texts: the standard form "ctx:line:col" and reading it back.
#include <gtest/gtest.h>

#include <string>

#include "util/stream/util_textstreampos.h"

namespace {
// The expected return value is derived from line alone, so a row that should parse must have a
// nonzero line, and a refused row needs 0 in both fields.
struct ParseCase {
  const char* text;
  int line;  // 0 and 0: no place
  int col;
};

class TextStreamPosParse : public testing::TestWithParam<ParseCase> {};

TEST_P(TextStreamPosParse, ReadsTheLastTwoNumbersOrNamesNoPlace) {
  const ParseCase& c = GetParam();
  // A position that held a place before still ends at 0 and 0 when the text names none.
  kvx_CUtilTextStreamPos pos(9, 9);
  const bool parsed = kvx_CUtilTextStreamPos::ParseStd(pos, kvx_CUtilStr(c.text));
  EXPECT_EQ(parsed, c.line != 0);
  EXPECT_EQ(pos.line, c.line);
  EXPECT_EQ(pos.col, c.col);
}

// The numbers are taken from the end: in "ctx:1:2:3" the 1 stays with the context and the place is
// 2, 3. Leading zeros are decimal, so "010" is 10 and not octal 8.
INSTANTIATE_TEST_SUITE_P(
    Places, TextStreamPosParse,
    testing::Values(ParseCase{"scene.ryx:3:7", 3, 7}, ParseCase{"3:7", 3, 7},
                    ParseCase{":3:7", 3, 7}, ParseCase{"C:\\dir\\a.ryx:12:1", 12, 1},
                    ParseCase{"a:b:c:4:5", 4, 5}, ParseCase{"http://host:80/f.ryx:2:3", 2, 3},
                    ParseCase{"ctx:1:2:3", 2, 3}, ParseCase{"x:007:010", 7, 10},
                    ParseCase{"2147483647:2147483647", 2147483647, 2147483647}));

// Either number being 0 refuses the whole text, and so does a value past the int range, such as
// 2147483648. Signs, spaces and hex digits are refused too, because each part has to be plain
// decimal digits.
INSTANTIATE_TEST_SUITE_P(
    NoPlace, TextStreamPosParse,
    testing::Values(ParseCase{"", 0, 0}, ParseCase{"7", 0, 0}, ParseCase{"scene.ryx", 0, 0},
                    ParseCase{"3:", 0, 0}, ParseCase{":7", 0, 0}, ParseCase{"ctx:3", 0, 0},
                    ParseCase{"ctx::7", 0, 0}, ParseCase{"ctx:3:", 0, 0}, ParseCase{"0:5", 0, 0},
                    ParseCase{"5:0", 0, 0}, ParseCase{"2147483648:1", 0, 0},
                    ParseCase{"1:2147483648", 0, 0}, ParseCase{"99999999999999999999:1", 0, 0},
                    ParseCase{"-1:2", 0, 0}, ParseCase{"+1:2", 0, 0}, ParseCase{" 1:2", 0, 0},
                    ParseCase{"1:2 ", 0, 0}, ParseCase{"1.5:2", 0, 0}, ParseCase{"ctx:1:2:x", 0, 0},
                    ParseCase{"ctx:0x1:2", 0, 0}));

TEST(TextStreamPos, DefaultNamesNoPlace) {
  const kvx_CUtilTextStreamPos pos;
  EXPECT_EQ(pos.line, 0);
  EXPECT_EQ(pos.col, 0);
}

// An empty context drops the leading colon as well, giving "3:7" and not ":3:7". AppendStd keeps
// what the string already holds.
TEST(TextStreamPos, StandardFormAppendsThePlaceToTheContext) {
  EXPECT_EQ(kvx_CUtilTextStreamPos(3, 7).CalcStd(kvx_CUtilStr("scene.ryx")), "scene.ryx:3:7");
  EXPECT_EQ(kvx_CUtilTextStreamPos(3, 7).CalcStd(kvx_CUtilStr()), "3:7");
  std::string out = "at ";
  kvx_CUtilTextStreamPos::AppendStd(out, "C:/a.ryx", 2147483647, 1);
  EXPECT_EQ(out, "at C:/a.ryx:2147483647:1");
}

TEST(TextStreamPos, StandardFormReadsBack) {
  // The context "12:34" yields "12:34:41:5", which must still read as 41 and 5 although its own
  // end looks like a place.
  for (const char* context : {"", "scene.ryx", "C:/dir:x/a.ryx", "12:34"}) {
    const kvx_CUtilTextStreamPos place(41, 5);
    kvx_CUtilTextStreamPos read;
    ASSERT_TRUE(kvx_CUtilTextStreamPos::ParseStd(read, place.CalcStd(kvx_CUtilStr(context))))
        << context;
    EXPECT_EQ(read.line, 41);
    EXPECT_EQ(read.col, 5);
  }
}
}  // namespace
