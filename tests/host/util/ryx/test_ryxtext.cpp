// The chunk text form: what the writer writes, what the reader takes, and how it reports the
// first error it meets.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/test_casename.h"
#include "support/test_mixedbytes.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_textstreampos.h"

namespace {
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadOk(const std::string& text) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr("t.ryx"), text);
  EXPECT_TRUE(handler->GetRecords().empty())
      << text << "\n"
      << handler->GetRecords()[0].msg.CalcStdText().GetChars();
  EXPECT_TRUE(chunk) << text;
  return chunk;
}

std::string TextOf(const kvx_CUtilRyxChunk* chunk) {
  std::string out;
  kvx_CUtilRyxWork::WriteText(out, chunk, false);
  return out;
}

TEST(RyxText, WriterPutsOneEntryALineAndIndentsNesting) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxField* name = chunk->AddField(nullptr, {}, kvx_CUtilStr("name"));
  name->AppendStr("crate \"big\"\n");
  name->AppendInt(-12);
  name->AppendReal(1.0);
  chunk->AddField(nullptr, {}, kvx_CUtilStr("empty"));
  kvx_CUtilRyxChunk* sub = chunk->AddChunk(nullptr, {}, kvx_CUtilStr("sub"));
  sub->AddField(nullptr, {}, kvx_CUtilStr("x"))->AppendReal(0.1);
  sub->AddChunk(nullptr, {}, kvx_CUtilStr("inner"))
      ->AddField(nullptr, {}, kvx_CUtilStr("tab"))
      ->AppendStr("\t\\");
  sub->AddChunk(nullptr, {}, kvx_CUtilStr("none"));
  EXPECT_EQ(TextOf(chunk.Get()),
            "name = \"crate \\\"big\\\"\\n\", -12, 1.0;\n"
            "empty = ;\n"
            "sub {\n"
            "  x = 0.1;\n"
            "  inner {\n"
            "    tab = \"\\t\\\\\";\n"
            "  }\n"
            "  none {}\n"
            "}\n");
}

TEST(RyxText, NullAndEmptyChunksWriteTheEmptyText) {
  EXPECT_EQ(TextOf(nullptr), "");
  kvx_CUtilPtr<kvx_CUtilRyxChunk> empty(new kvx_CUtilRyxChunk);
  EXPECT_EQ(TextOf(empty.Get()), "");
  EXPECT_EQ(kvx_CUtilRyxWork::CalcText(nullptr), "");
}

TEST(RyxText, EmptyTextsReadAsEmptyChunks) {
  for (const char* text : {"", " \t\r\n", "// only a comment", "// a\n\n// b\n"}) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(text);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->GetCount(), 0) << text;
  }
}

TEST(RyxText, RealsAreWrittenShortestAndAlwaysAsReals) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {123456789012345680.0, "123456789012345680.0"},
      {5e-324, "5e-324"},
      {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
    chunk->AddField(nullptr, {}, kvx_CUtilStr("r"))->AppendReal(c.value);
    const std::string text = TextOf(chunk.Get());
    EXPECT_EQ(text, std::string("r = ") + c.text + ";\n");
    kvx_CUtilPtr<kvx_CUtilRyxChunk> back = ReadOk(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetField(0)->GetKind(0), kvx_UtilRyxItemReal) << text;
    const double read = back->GetField(0)->GetReal(0);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(read));
    } else {
      EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << text;
      EXPECT_EQ(read, c.value) << text;
    }
  }
}

// The writer's own way for integers and short decimals gives what std::to_chars gives, and the
// general way everything else: reals of every magnitude and digit count, and their edges.
TEST(RyxText, RealsAreWrittenAsTheStandardLibraryWritesThem) {
  std::uint64_t state = 987654321;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  };
  std::vector<double> values = {1e15,
                                1e16,
                                1e5,
                                1e4,
                                1e-3,
                                1e-4,
                                1e-5,
                                0.5,
                                123456789.0,
                                9007199254740991.0,
                                1125899906842623.0,
                                1125899906842624.0,
                                -4503599627370497.0,
                                0.30000000000000004,
                                2.5e-308};
  for (int i = 0; i < 20000; ++i) {
    const auto digits = static_cast<double>(next() % 100000000) - 50000000;
    double value = 0;
    switch (i % 4) {
      case 0:  // a decimal of 0 to 15 fraction digits
        value = digits / std::pow(10.0, static_cast<double>(next() % 16));
        break;
      case 1:  // an integer with trailing zeros
        value = digits * std::pow(10.0, static_cast<double>(next() % 10));
        break;
      case 2: {  // any bits
        const std::uint64_t bits = next() << 11 ^ next();
        std::memcpy(&value, &bits, sizeof value);
        break;
      }
      default:  // a binary fraction
        value = std::ldexp(digits, -static_cast<int>(next() % 70));
        break;
    }
    if (std::isfinite(value)) values.push_back(value);
  }
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxField* field = chunk->AddField(nullptr, {}, kvx_CUtilStr("r"));
  std::string expected = "r = ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    field->AppendReal(values[i]);
    char shortest[32];
    std::string written(shortest,
                        std::to_chars(shortest, shortest + sizeof shortest, values[i]).ptr);
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    expected += (i ? ", " : "") + written;
  }
  EXPECT_EQ(TextOf(chunk.Get()), expected + ";\n");
}

TEST(RyxText, TheLongestRealsReadBack) {
  // Fixed forms as long as the scientific ones, which take ".0" besides, one after another.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxField* field = chunk->AddField(nullptr, {}, kvx_CUtilStr("r"));
  for (int i = 0; i < 200; ++i) {
    field->AppendReal(-1.2345678901234567e+21 * (1 + i / 1e6));
    field->AppendReal(-2.2250738585072014e-308);
    field->AppendInt(std::numeric_limits<std::int64_t>::min());
  }
  kvx_CUtilPtr<kvx_CUtilRyxChunk> back = ReadOk(TextOf(chunk.Get()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEqual(*chunk));
}

// Texts in other forms than the writer's read as the chunk whose canonical text is given.
struct CanonCase {
  const char* text;
  const char* canonical;
};

class RyxTextCanonical : public testing::TestWithParam<CanonCase> {};

TEST_P(RyxTextCanonical, ReadsToTheCanonicalTextWhichReadsBackToItself) {
  const CanonCase& c = GetParam();
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(c.text);
  ASSERT_TRUE(chunk);
  const std::string canonical = TextOf(chunk.Get());
  EXPECT_EQ(canonical, c.canonical);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> again = ReadOk(canonical);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->IsEqual(*chunk));
  EXPECT_EQ(TextOf(again.Get()), canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RyxTextCanonical,
    testing::Values(
        CanonCase{"a=1;b{c=;}", "a = 1;\nb {\n  c = ;\n}\n"},
        CanonCase{"a=1;b{}", "a = 1;\nb {}\n"},
        CanonCase{"  a   =   1 ,2,\n 3 ;", "a = 1, 2, 3;\n"},
        CanonCase{"a = 1, // one\n  2; // two\n// end", "a = 1, 2;\n"},
        CanonCase{"a = ;\r\nb = \"x\";\r\n", "a = ;\nb = \"x\";\n"},
        CanonCase{"n = 0x1F, -0X10, +5, -0, 0;", "n = 31, -16, 5, 0, 0;\n"},
        CanonCase{"r = 1.50, .5, 5., 1E3, +2.5e-1, -inf, +inf, inf, nan;",
                  "r = 1.5, 0.5, 5.0, 1000.0, 0.25, -inf, inf, inf, nan;\n"},
        CanonCase{"i = 9223372036854775807, -9223372036854775808, -0x8000000000000000;",
                  "i = 9223372036854775807, -9223372036854775808, -9223372036854775808;\n"},
        CanonCase{"s = \"\\x41\\x7f\\x00\\xC3\\xA9\", \"\xC3\xA9\", \"\t\";",
                  "s = \"A\\x7F\\x00\xC3\xA9\", \"\xC3\xA9\", \"\\t\";\n"},
        CanonCase{"x{y{z{}}}", "x {\n  y {\n    z {}\n  }\n}\n"},
        // Found by fuzzing: a field whose only string is empty holds no string bytes.
        CanonCase{"e=\"\";", "e = \"\";\n"},
        CanonCase{"_a1 = 1; A_ = 2; a{ a = 3; }", "_a1 = 1;\nA_ = 2;\na {\n  a = 3;\n}\n"},
        // The same names in chunks within one another and side by side are no duplicates.
        CanonCase{"a{x=1;b{x=2;y=3;}y=4;}c{y=5;x=6;b{y=7;}}",
                  "a {\n  x = 1;\n  b {\n    x = 2;\n    y = 3;\n  }\n  y = 4;\n}\nc {\n  y = "
                  "5;\n  x = 6;\n  b {\n    y = 7;\n  }\n}\n"},
        // Every line end of the text control separates entries, and a comment ends at each.
        CanonCase{"a = 1;\rb = 2; // c\rd {\r}\r", "a = 1;\nb = 2;\nd {}\n"},
        CanonCase{"a = 1;\xE2\x80\xA9// c\xE2\x80\xA9"
                  "b = 2;",
                  "a = 1;\nb = 2;\n"},
        // Line and paragraph separators inside a string are escaped, so that the string stays
        // on its line on screen; U+0085 ends no line there and stays readable.
        CanonCase{"s = \"\xE2\x80\xA8\\xE2\\x80\\xA9\xC2\x85\";",
                  "s = \"\\xE2\\x80\\xA8\\xE2\\x80\\xA9\xC2\x85\";\n"}));

TEST(RyxText, EntriesKeepTheirPlacesAsNumbers) {
  // Columns count characters: the tab counts one, and so do the two- and four-byte sequences
  // and the byte that is not UTF-8.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      ReadOk("a = 1;\n\tb = \"\xC3\xA9\xF0\x9F\x98\x80\xFF\"; c = 2;\n  sub {\n    d = ;\n  }\n");
  ASSERT_TRUE(chunk);
  ASSERT_EQ(chunk->GetCount(), 4);
  EXPECT_EQ(chunk->CalcInfo(0), "t.ryx:1:1");
  EXPECT_EQ(chunk->CalcInfo(1), "t.ryx:2:2");
  EXPECT_EQ(chunk->GetLine(2), 2);
  EXPECT_EQ(chunk->GetCol(2), 13);
  EXPECT_EQ(chunk->CalcInfo(3), "t.ryx:3:3");
  EXPECT_EQ(chunk->GetContext(3), "t.ryx");
  EXPECT_EQ(chunk->GetChunk(3)->CalcInfo(0), "t.ryx:4:5");

  kvx_CUtilPtr<kvx_CUtilRyxChunk> noContext = kvx_CUtilRyxWork::ReadText(nullptr, {}, "\n  x = 1;");
  ASSERT_TRUE(noContext);
  EXPECT_EQ(noContext->CalcInfo(0), "2:3");
}

// The places of entries name the lines the text control shows. Its lines end at "\n", at
// "\r\n" (one line end), at a lone "\r" and at U+2029; U+2028 and U+0085 are characters of
// their line (measured with wxTextCtrl's PositionToXY on GTK 3).
struct PlacesCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int, int>> places;  // line and column of every entry, depth first
};

void AppendPlaces(const kvx_CUtilRyxChunk& chunk, std::vector<std::pair<int, int>>& places) {
  for (int i = 0; i < chunk.GetCount(); ++i) {
    places.emplace_back(chunk.GetLine(i), chunk.GetCol(i));
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) AppendPlaces(*sub, places);
  }
}

class RyxTextLineEnds : public testing::TestWithParam<PlacesCase> {};

TEST_P(RyxTextLineEnds, EntriesKeepTheLinesAndColumnsOfTheTextControl) {
  const PlacesCase& c = GetParam();
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(c.text);
  ASSERT_TRUE(chunk);
  std::vector<std::pair<int, int>> places;
  AppendPlaces(*chunk, places);
  EXPECT_EQ(places, c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RyxTextLineEnds,
    testing::Values(
        PlacesCase{"CrOnly", "a = 1;\rb = 2;\r\r  c = 3;", {{1, 1}, {2, 1}, {4, 3}}},
        PlacesCase{"CrLf", "a = 1;\r\nb = 2;\r\n\r\n  c = 3;", {{1, 1}, {2, 1}, {4, 3}}},
        PlacesCase{"LfThenCr", "a = 1;\n\rb = 2;", {{1, 1}, {3, 1}}},
        PlacesCase{"CrThenParagraphSeparator",
                   "a = 1;\r\xE2\x80\xA9"
                   "b = 2;",
                   {{1, 1}, {3, 1}}},
        PlacesCase{"ParagraphSeparatorThenLf", "a = 1;\xE2\x80\xA9\nb = 2;", {{1, 1}, {3, 1}}},
        PlacesCase{"ParagraphSeparatorsBetweenBlanks",
                   "  a = 1;  \xE2\x80\xA9\t b = 2;\xE2\x80\xA9",
                   {{1, 3}, {2, 3}}},
        PlacesCase{"Mixed",
                   "a = 1;\r\nb = 2;\rc = 3;\xE2\x80\xA9"
                   "d = 4;\ne = 5;",
                   {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        PlacesCase{"CommentsEndAtEveryLineEnd",
                   "// x\ra = 1; // y\xE2\x80\xA9 b = 2; // z\r\nc = 3; // w",
                   {{2, 1}, {3, 2}, {4, 1}}},
        PlacesCase{"LongComments",
                   "// a long comment, \xE2\x82\xAC and \xE2\x80\xA8 included, ends here:\ra = 1; "
                   "// and this one at a paragraph separator \xE2\x80\xA9"
                   "b = 2;",
                   {{2, 1}, {3, 1}}},
        PlacesCase{"CommentsHoldLineAndNextLineSeparators",
                   "// \xE2\x80\xA8 \xC2\x85\na = 1; // \xE2\x80\xA8\xC2\x85 b = 2;\nc = 3;",
                   {{2, 1}, {3, 1}}},
        PlacesCase{"StringsHoldLineAndNextLineSeparators",
                   "s = \"\xE2\x80\xA8\xC2\x85\"; t = 1;\ru = 2;",
                   {{1, 1}, {1, 11}, {2, 1}}},
        PlacesCase{"StringsHoldingARawCrOrParagraphSeparator",
                   "a = \"x\ry\"; b = 1;\nc = \"p\xE2\x80\xA9q\", \"r\rs\rt\";\nd = 2;",
                   {{1, 1}, {2, 5}, {3, 1}, {7, 1}}},
        PlacesCase{"InsideChunks",
                   "x {\r  y = 1;\r  z {\xE2\x80\xA9    w = 2;\r\n  }\r}\rv = 3;",
                   {{1, 1}, {2, 3}, {3, 3}, {4, 5}, {7, 1}}}),
    kvx_CTestCaseName());

struct ErrorCase {
  const char* name;
  std::string text;
  const char* key;  // of util/ryx/util_ryxwork.<key>
  int line;
  int col;
};

// count entries "e0 = 1;" to "e<count - 1> = 1;", one a line after indent, in order or the
// other way round.
std::string Listed(int count, bool inOrder, const std::string& indent = "") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += indent + "e" + std::to_string(inOrder ? i : count - 1 - i) + " = 1;\n";
  }
  return text;
}

// count names of each of series series interleaved, a line each: a_0, b_0, ..., a_1, b_1, ...
std::string Series(int series, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < series; ++k) {
      text += std::string(1, static_cast<char>('a' + k)) + "_" + std::to_string(i) + " = 1;\n";
    }
  }
  return text;
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "c" + std::to_string(i) + " {\n";
  return text + std::string(depth, '}');
}

class RyxTextError : public testing::TestWithParam<ErrorCase> {};

TEST_P(RyxTextError, GivesNullAndOneErrorWithItsCodeAndPlace) {
  const ErrorCase& c = GetParam();
  for (const char* context : {"", "C:/data/scene.ryx"}) {
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
        kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr(context), c.text);
    EXPECT_FALSE(chunk);
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
    EXPECT_EQ(record.severity, kvx_UtilSeverityError);
    EXPECT_EQ(record.msg.GetCode().GetView(), std::string("util/ryx/util_ryxwork.") + c.key);
    const std::string place = InfoItem(record.msg, 0);
    const std::string expected =
        kvx_CUtilTextStreamPos(c.line, c.col).CalcStd(kvx_CUtilStr(context)).GetChars();
    EXPECT_EQ(place, expected) << record.msg.CalcStdText().GetChars();
    kvx_CUtilTextStreamPos pos;
    EXPECT_TRUE(kvx_CUtilTextStreamPos::ParseStd(pos, kvx_CUtilStr(place)));
    // Every placeholder of the text is filled.
    EXPECT_EQ(std::string(record.msg.CalcStdText().GetChars()).find("[1]"), std::string::npos);
  }
}

TEST_P(RyxTextError, WithoutAHandlerThrowsTheError) {
  const ErrorCase& c = GetParam();
  try {
    kvx_CUtilRyxWork::ReadText(nullptr, kvx_CUtilStr("f"), c.text);
    ADD_FAILURE() << "no throw";
  } catch (const kvx_CUtilMsg& msg) {
    EXPECT_EQ(msg.GetCode().GetView(), std::string("util/ryx/util_ryxwork.") + c.key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, RyxTextError,
    testing::Values(
        ErrorCase{"FirstLine", "a = ;;", "syntax", 1, 6},
        ErrorCase{"LastLineAtEnd", "a = 1;\nb = 2;\nc = 3", "syntax", 3, 6},
        ErrorCase{"AfterTabs", "a\t= 1;\n\tb\t=\t@;", "syntax", 2, 6},
        ErrorCase{"AfterMultiByte", "s = \"\xC3\xA9\xF0\x9F\x98\x80\", @;", "syntax", 1, 11},
        ErrorCase{"AfterInvalidUtf8", "s = \"\xFF\xE2\x82\xED\xA0\x80\", @;", "syntax", 1, 15},
        // The string bridge carries these characters to the text control byte by byte.
        ErrorCase{"AfterByteCarrier", "s = \"\xF4\x80\x82\x80\", @;", "syntax", 1, 13},
        ErrorCase{"NonAsciiName", "a = 1;\n  \xC3\xA9 = 1;", "syntax", 2, 3},
        // A name ends at the first byte that is no name character, ASCII or not.
        ErrorCase{"NonAsciiInAName", "abcdefg\xC3\xA9 = 1;", "syntax", 1, 8},
        ErrorCase{"NonAsciiInALongName", "abcdefghijklmnopq\xC3\xA9 = 1;", "syntax", 1, 18},
        ErrorCase{"PunctuationInAName", "abcdefghijklmnopq.r = 1;", "syntax", 1, 18},
        ErrorCase{"AfterCrLf", "a = 1;\r\nb = @;", "syntax", 2, 5},
        ErrorCase{"UnclosedChunkAtEnd", "x {\n  a = 1;\n", "syntax", 3, 1},
        ErrorCase{"ItemMissingAtEnd", "a = ", "syntax", 1, 5},
        ErrorCase{"NameWithoutAssign", "a", "syntax", 1, 2},
        ErrorCase{"NameThenItem", "a 1;", "syntax", 1, 3},
        ErrorCase{"AssignWithoutName", "= 1;", "syntax", 1, 1},
        ErrorCase{"MissingSemicolon", "a = 1\nb = 2;", "syntax", 2, 1},
        ErrorCase{"TrailingComma", "a = 1,;", "syntax", 1, 7},
        ErrorCase{"StrayClose", "a = 1;\n}", "syntax", 2, 1},
        ErrorCase{"NanWithSign", "a = -nan;", "syntax", 1, 5},
        ErrorCase{"UnknownWord", "a = infinity;", "syntax", 1, 5},
        ErrorCase{"WordItem", "a = yes;", "syntax", 1, 5},
        ErrorCase{"SingleSlash", "a = 1; / b", "syntax", 1, 8},
        ErrorCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "a = 1;",
                  "syntax", 1, 1},
        ErrorCase{"NulByte", std::string("a = 1;\0", 7), "syntax", 1, 7}),
    kvx_CTestCaseName());

INSTANTIATE_TEST_SUITE_P(
    Values, RyxTextError,
    testing::Values(
        ErrorCase{"Duplicate", "a = 1;\nb {}\na = 2;", "duplicate_name", 3, 1},
        ErrorCase{"DuplicateNested", "c {\n  a = 1;\n  a {}\n}", "duplicate_name", 3, 3},
        ErrorCase{"DuplicateInLargeChunk",
                  [] {
                    std::string text;
                    for (int i = 0; i < 100; ++i) text += "e" + std::to_string(i) + " = 1;\n";
                    return text + "e42 = 2;";
                  }(),
                  "duplicate_name", 101, 1},
        // Names in order (shorter first, then by bytes) rule duplicates out until one comes out
        // of order; past 64 of them they are no longer shared.
        ErrorCase{"DuplicateOfAnUnsharedName", Listed(100, true) + "e80 = 2;", "duplicate_name",
                  101, 1},
        ErrorCase{"DuplicateInLargeChunkOutOfOrder", Listed(100, false) + "e50 = 2;",
                  "duplicate_name", 101, 1},
        // Only a large chunk checks its order, all its names at once: a pair out of order among
        // the first ones counts as one later does, though the duplicate follows in order.
        ErrorCase{"DuplicateInOrderAfterAnEarlyNameOutOfOrder",
                  [] {
                    std::string text = Listed(100, true);
                    return text.replace(text.find("e1 "), 2, "e200") + "e200 = 2;";
                  }(),
                  "duplicate_name", 101, 1},
        // A chunk named as its sibling, place by place, needs no search until it leaves that
        // shape.
        ErrorCase{"DuplicateAfterTheSiblingsNames",
                  "a { x = 1; y = 2; }\nb { x = 1; y = 2; x = 3; }", "duplicate_name", 2, 19},
        ErrorCase{"DuplicateOutOfTheSiblingsOrder",
                  "a { x = 1; y = 2; }\nb { y = 1; x = 2; y = 3; }", "duplicate_name", 2, 19},
        ErrorCase{"DuplicateAfterASubChunkUsedTheName", "a = 1;\nc { a = 2; }\na = 3;",
                  "duplicate_name", 3, 1},
        // A name the chunks within used, at every depth, is again the outer chunk's own.
        ErrorCase{"DuplicateAfterSubChunksTwoDeepUsedTheName",
                  "a {\n  x = 1;\n  b { c { x = 2; } x = 3; }\n  x = 4;\n}", "duplicate_name", 4,
                  3},
        ErrorCase{"DuplicateAfterTheNamesOfTheLastChunkOfItsName",
                  "a { m { x = 1; y = 2; } l { p = 1; } }\nb { m { x = 1; y = 2; x = 3; } }",
                  "duplicate_name", 2, 23},
        ErrorCase{"DuplicateOfTheSiblingsNameOnceItsShapeEnds",
                  "a { x = 1; y = 2; }\nb { x = 1; z = 2; x = 3; }", "duplicate_name", 2, 19},
        ErrorCase{"DuplicateOfANameTheSiblingHasAtThatPlace",
                  "a { x = 1; y = 2; }\nb { z = 1; y = 2; y = 3; }", "duplicate_name", 2, 19},
        // A name new to the reader's pool is new to its chunk only while all the chunk's names
        // are the pool's: not after names of a long run in order, its own or its sibling's.
        ErrorCase{"DuplicateOfANameThePoolNeverSaw", Listed(100, true) + "x = 1;\ne90 = 2;",
                  "duplicate_name", 102, 1},
        ErrorCase{"DuplicateOfANameOfTheSiblingsShape",
                  "a {\n" + Listed(100, true, "  ") + "}\nb {\n" + Listed(100, true, "  ") +
                      "  e90 = 2;\n}",
                  "duplicate_name", 204, 3},
        ErrorCase{"DuplicateAmongManyNamesNewToThePool",
                  [] {
                    std::string text;
                    for (int i = 0; i < 100; ++i) {
                      text += "f" + std::to_string(i) + " = 1;\ng" + std::to_string(i) + " = 1;\n";
                    }
                    return text + "g17 = 2;";
                  }(),
                  "duplicate_name", 201, 1},
        // Names that each follow the last one of their series (alike but for trailing digits)
        // differ too, the series interleaved; a name out of its series, or of a fifth series,
        // ends that.
        ErrorCase{"DuplicateEarlyInItsSeries", Series(4, 100) + "c_1 = 2;", "duplicate_name", 401,
                  1},
        ErrorCase{"DuplicateAfterAFifthSeries", Series(4, 100) + "e0 = 1;\nb_50 = 2;",
                  "duplicate_name", 402, 1},
        ErrorCase{"DuplicateOfTheLastOfItsSeries", Series(3, 100) + "b_99 = 2;", "duplicate_name",
                  301, 1},
        ErrorCase{"TooDeep", Nested(kvx_CUtilRyxChunk::MaxDepth + 1), "too_deep", 65, 1},
        ErrorCase{"IntTooLarge", "a = 9223372036854775808;", "int_out_of_range", 1, 5},
        ErrorCase{"IntTooSmall", "a = -9223372036854775809;", "int_out_of_range", 1, 5},
        ErrorCase{"HexTooLarge", "a = 1, 0x8000000000000000;", "int_out_of_range", 1, 8},
        ErrorCase{"HugeInt", "a = 123456789012345678901234567890;", "int_out_of_range", 1, 5},
        ErrorCase{"RealTooLarge", "a = 1e309;", "real_out_of_range", 1, 5},
        ErrorCase{"RealTooSmall", "a = -1e309;", "real_out_of_range", 1, 5},
        ErrorCase{"RealUnderflow", "a = 1e-400;", "real_out_of_range", 1, 5},
        ErrorCase{"ExponentMissing", "a = 1e;", "bad_number", 1, 5},
        ErrorCase{"ExponentSignOnly", "a = 1e+;", "bad_number", 1, 5},
        ErrorCase{"TwoPoints", "a = 1.2.3;", "bad_number", 1, 5},
        ErrorCase{"HexWithoutDigits", "a = 0x;", "bad_number", 1, 5},
        ErrorCase{"DigitsThenLetters", "a = 12abc;", "bad_number", 1, 5},
        ErrorCase{"SignOnly", "a = -;", "bad_number", 1, 5},
        ErrorCase{"PointOnly", "a = .;", "bad_number", 1, 5},
        ErrorCase{"DoubleSign", "a = --1;", "bad_number", 1, 5},
        ErrorCase{"LeadingZero", "a = 007;", "bad_number", 1, 5}),
    kvx_CTestCaseName());

INSTANTIATE_TEST_SUITE_P(
    Strings, RyxTextError,
    testing::Values(
        ErrorCase{"UnknownEscape", "a = \"ab\\q\";", "bad_escape", 1, 8},
        ErrorCase{"HexEscapeBadDigit", "a = \"\\x4g\";", "bad_escape", 1, 6},
        ErrorCase{"HexEscapeShort", "a = \"\\x4\";", "bad_escape", 1, 6},
        ErrorCase{"EscapeAfterMultiByte", "\t a = \"\xC3\xA9\\u00e9\";", "bad_escape", 1, 9},
        ErrorCase{"BackslashAtEnd", "a = \"\\", "unterminated_string", 1, 5},
        ErrorCase{"UnterminatedAtEnd", "a = 1;\nb = \"abc", "unterminated_string", 2, 5},
        ErrorCase{"UnterminatedLine", "a = \"abc;\nb = \"x\";", "unterminated_string", 1, 5},
        ErrorCase{"EscapedQuoteAtEnd", "a = \"abc\\\";", "unterminated_string", 1, 5}),
    kvx_CTestCaseName());

// Errors name the lines the text control shows, and a string ends on such a line.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, RyxTextError,
    testing::Values(
        ErrorCase{"CrOnly", "a = 1;\rb = 2;\rc = @;", "syntax", 3, 5},
        ErrorCase{"LfThenCr", "a = 1;\n\rb = @;", "syntax", 3, 5},
        ErrorCase{"Mixed",
                  "a = 1;\r\nb = 2;\rc = 3;\xE2\x80\xA9"
                  "d = 4;\ne = @;",
                  "syntax", 5, 5},
        ErrorCase{"AfterParagraphSeparator", "a = 1;\xE2\x80\xA9  b = @;", "syntax", 2, 7},
        ErrorCase{"LineSeparatorBetweenEntries", "a = 1;\xE2\x80\xA8\nb = 2;", "syntax", 1, 7},
        ErrorCase{"NextLineBetweenEntries", "a = 1;\n  \xC2\x85 b = 2;", "syntax", 2, 3},
        ErrorCase{"AfterCommentEndingAtCr", "// c\ra = @;", "syntax", 2, 5},
        ErrorCase{"AfterCommentEndingAtParagraphSeparator",
                  "a = 1; // c\xE2\x80\xA9"
                  "b = @;",
                  "syntax", 2, 5},
        ErrorCase{"AfterCommentWithLineAndNextLineSeparators", "// \xE2\x80\xA8\xC2\x85\r\na = @;",
                  "syntax", 2, 5},
        ErrorCase{"AfterLineAndNextLineSeparatorsInAString",
                  "a = 1;\rs = \"\xE2\x80\xA8\xC2\x85\", @;", "syntax", 2, 11},
        ErrorCase{"UnclosedChunkAfterCr", "x {\r  a = 1;\r", "syntax", 3, 1},
        // The column after blanks alone is their count, after a comment its characters'.
        ErrorCase{"AfterTabsAndBlanks", "a = 1;\n\t  b = @;", "syntax", 2, 8},
        ErrorCase{"AfterManyBlanks", "a = 1;\n" + std::string(37, ' ') + "b = @;", "syntax", 2, 42},
        ErrorCase{"UnclosedChunkBeforeManyBlanks", "x {\n" + std::string(45, ' '), "syntax", 2, 46},
        ErrorCase{"UnclosedChunkAfterAComment", "x {\n  // caf\xC3\xA9", "syntax", 2, 10},
        ErrorCase{"AfterACrInAString", "a = 1;\rb = \"x\ry\", @;", "syntax", 3, 5},
        ErrorCase{"CrLfInAString", "a = \"x\r\ny\";", "unterminated_string", 1, 5},
        ErrorCase{"AfterAParagraphSeparatorInAString", "a = 1;\nb = \"x\xE2\x80\xA9y\", @;",
                  "syntax", 3, 5},
        ErrorCase{"UnclosedToTheEndAfterCr", "a = \"abc;\rb = 2;", "unterminated_string", 1, 5},
        ErrorCase{"UnclosedBeforeLfAfterCr", "a = \"abc;\rb = 2;\nc = \"x\";",
                  "unterminated_string", 1, 5},
        ErrorCase{"StringAcrossCrThenAStrayWord", "a = \"abc;\rb = \"x\";", "syntax", 2, 6},
        ErrorCase{"StringAcrossAParagraphSeparatorThenAStrayWord",
                  "a = 1;\rb = \"abc;\xE2\x80\xA9"
                  "c = \"x\";",
                  "syntax", 3, 6},
        ErrorCase{"BadEscapeAfterCrInAString", "a = \"x\r\\q\";", "bad_escape", 2, 1}),
    kvx_CTestCaseName());

// Large chunks whose names leave an order, or never keep one, read whole; a root of many
// entries (read into a block sized by its first ones, written into a text sized the same way)
// reads and writes whole.
TEST(RyxText, LargeChunksInAnyOrderReadWhole) {
  const std::string texts[] = {
      Listed(100, true) + "d = 2;\n",
      Listed(100, false),
      Listed(70000, true) + "x {}\n",
      "x {\n" + Listed(100, true, "  ") + "}\ny {\n" + Listed(100, true, "  ") + "  a = 2;\n}\n",
      Series(4, 100),
      Series(4, 100) + "x1 = 1;\nx01 = 1;\nx001 = 1;\na_100 = 1;\n",
      Series(2, 100) + "a_0x = 1;\na_100 = 1;\nb_0x = 1;\n"};
  for (const std::string& text : texts) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(text);
    ASSERT_TRUE(chunk) << text;
    EXPECT_EQ(TextOf(chunk.Get()), text);
  }
}

// Texts of several MB, whose room the writer guesses from the root's first and last entries
// before it writes on: the guess too short or far too long, and a text already in the string
// the writer appends to, must all give the whole text after what was there.
TEST(RyxText, LargeTextsWriteWholeHoweverTheirSizeIsGuessed) {
  const auto tiny = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += "a" + std::to_string(i) + " = ;\n";
    return text;
  };
  std::string laterLarger = tiny(0, 30000);
  for (int i = 0; laterLarger.size() < (std::size_t(8) << 20); ++i) {
    laterLarger += "s" + std::to_string(i) + " = \"" + std::string(200, 'x') + "\";\n";
  }
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"NamesGrowingAlongTheChunk", tiny(0, 600000)},
      {"OneHugeLastEntry",
       tiny(0, 400000) + "z = \"" + std::string(std::size_t(4) << 20, 'x') + "\";\n"},
      // Guessed at hundreds of GB, more than the system gives.
      {"OneHugeFirstEntry",
       "z = \"" + std::string(std::size_t(1) << 20, 'x') + "\";\n" + tiny(0, 400000)},
      {"EntriesFarLargerLaterThanFirst", laterLarger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(c.text);
    ASSERT_TRUE(chunk);
    std::string out = "before {}\n";
    kvx_CUtilRyxWork::WriteText(out, chunk.Get(), false);
    EXPECT_TRUE(out == "before {}\n" + c.text);
  }
}

TEST(RyxText, NestingUpToTheLimitReads) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(Nested(kvx_CUtilRyxChunk::MaxDepth));
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->CalcHeight(), kvx_CUtilRyxChunk::MaxDepth);
}

TEST(RyxText, DuplicateReportNamesTheFirstEntry) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(
      kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr("f"), "a = 1;\n b = 2; a = 3;"));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  const kvx_CUtilMsg& msg = handler->GetRecords()[0].msg;
  EXPECT_EQ(InfoItem(msg, 0), "f:2:9");
  EXPECT_EQ(msg.CalcStdText(), "The chunk already has an entry named \"a\", at f:1:1");
}

TEST(RyxText, ErrorsTellWhatWasFound) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadText(handler.Get(), {}, "a = 1 }"));
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadText(handler.Get(), {}, "x { a = 1;"));
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadText(handler.Get(), {}, "a = \"\\q\";"));
  ASSERT_EQ(handler->GetRecords().size(), 3u);
  EXPECT_EQ(handler->GetRecords()[0].msg.CalcStdText(),
            "Syntax error: expected ',' or ';' after an item, found \"}\"");
  EXPECT_EQ(handler->GetRecords()[1].msg.CalcStdText(),
            "Syntax error: the chunk \"x\" begun at 1:1 has no '}' before the end of the text");
  EXPECT_EQ(std::string(handler->GetRecords()[2].msg.CalcStdText().GetChars())
                .rfind("Bad escape in a string: '\\' followed by \"q\"", 0),
            0u);
}
}  // namespace

namespace {
// Reals of every digit count and exponent read to the same double as std::from_chars gives:
// the reader's exact fast conversion and its fallback agree with the standard library's.
TEST(RyxText, RealsReadAsTheStandardLibraryReadsThem) {
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  std::string text;
  std::vector<std::string> numbers;
  for (int i = 0; i < 20000; ++i) {
    std::string number = next() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(next() % 24);
    for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + next() % 10);
    const int point = static_cast<int>(next() % (digits + 1));
    number.insert(number.size() - point, ".");
    if (next() % 3 == 0) number += "e" + std::to_string(static_cast<int>(next() % 80) - 40);
    numbers.push_back(number);
    text += "r" + std::to_string(i) + " = " + number + ";\n";
  }
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = ReadOk(text);
  ASSERT_TRUE(chunk);
  for (int i = 0; i < chunk->GetCount(); ++i) {
    const std::string& number = numbers[i];
    double expected = 0;
    std::from_chars(number.data(), number.data() + number.size(), expected);
    const double read = chunk->GetField(i)->GetReal(0);
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << number;
  }
}

// Integers of every digit count read as std::from_chars reads them, or are out of range where it
// finds them so: far from the end of the text and close to it, where fewer bytes are left than
// the reader takes at once.
TEST(RyxText, IntegersOfEveryDigitCountReadAsTheStandardLibraryReadsThem) {
  for (const std::string digits :
       {"98765432109876543210123", "10000000200000003000000", "99999999999999999999999"}) {
    for (std::size_t count = 1; count <= digits.size(); ++count) {
      for (const std::string sign : {"", "-"}) {
        const std::string number = sign + digits.substr(0, count);
        std::int64_t expected = 0;
        const bool fits =
            std::from_chars(number.data(), number.data() + number.size(), expected).ec ==
            std::errc();
        for (const std::string after : {";", ", 7;\n                        "}) {
          const std::string text = "i = " + number + after;
          if (!fits) {
            EXPECT_THROW(kvx_CUtilRyxWork::ReadText(nullptr, {}, text), kvx_CUtilMsg) << text;
            continue;
          }
          kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
          ASSERT_TRUE(chunk) << text;
          EXPECT_EQ(chunk->GetField(0)->GetInt(0), expected) << text;
        }
      }
    }
  }
}

// Names of every length, of every kind of name character, end where they end: far from the end
// of the text and close to it, where fewer bytes are left than the reader takes at once.
TEST(RyxText, NamesOfEveryLengthReadWhole) {
  for (std::size_t len = 1; len <= 40; ++len) {
    std::string name = "n";
    while (name.size() < len) name += "_aZ9zA0"[name.size() % 7];
    for (const std::string after : {" = 1;", "= 1;", "{}", " {\n}\n                    "}) {
      const std::string text = name + after;
      kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
      ASSERT_TRUE(chunk) << text;
      EXPECT_EQ(chunk->GetName(0).GetView(), name) << text;
    }
  }
}

// Strings of every length keep every byte up to their quote, whatever stops the reader's search
// for it first and wherever: an escape, a raw line end (U+2029 ends a line of the text control
// inside a string, "\n" ends the string's line before its quote), another character of
// U+2029's first byte, the quote itself; far from the end of the text and close to it.
TEST(RyxText, StringsOfEveryLengthReadWhole) {
  struct Stop {
    std::string written;
    std::string value;
    int lineAfter;  // of the entry after the string; 0: the string has no quote on its line
  };
  const Stop stops[] = {{"", "", 1},
                        {"\\\"", "\"", 1},
                        {"\\\\", "\\", 1},
                        {"\\n", "\n", 1},
                        {"\xE2\x80\xA9", "\xE2\x80\xA9", 2},
                        {"\xE2\x82\xAC", "\xE2\x82\xAC", 1},
                        {"\r", "\r", 2},
                        {"\n", "", 0}};
  for (std::size_t len = 0; len <= 40; ++len) {
    std::string run;
    while (run.size() < len) run += "a Z/9_\xC3\xA9"[run.size() % 8];
    for (const Stop& stop : stops) {
      for (const std::string after : {"", "\n                                  "}) {
        const std::string text = "s = \"" + run + stop.written + run + "\"; t = 1;" + after;
        if (!stop.lineAfter) {
          EXPECT_THROW(kvx_CUtilRyxWork::ReadText(nullptr, {}, text), kvx_CUtilMsg) << text;
          continue;
        }
        kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
        ASSERT_TRUE(chunk) << text;
        EXPECT_EQ(chunk->GetField(0)->GetStrView(0), run + stop.value + run) << text;
        EXPECT_EQ(chunk->GetLine(1), stop.lineAfter) << text;
      }
    }
  }
}
}  // namespace

namespace {
// The line ends of a text as the text control counts them.
long ControlLineEnds(std::string_view text) {
  long count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((text[i] == '\r' && !crLf) || text[i] == '\n' || text.substr(i, 3) == "\xE2\x80\xA9")
      ++count;
  }
  return count;
}

// Inside strings the writer escapes every character that breaks a line on screen (U+2028 breaks
// the shown line though the control counts no line end there); U+0085 stays readable.
TEST(RyxText, WrittenStringsBreakNoLineOnScreen) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  chunk->AddField(nullptr, {}, kvx_CUtilStr("s"))
      ->AppendStr(
          "a\nb\rc\r\nd\xE2\x80\xA8\xE2\x80\xA9"
          "e\xC2\x85"
          "f");
  chunk->AddField(nullptr, {}, kvx_CUtilStr("t"))->AppendInt(1);
  EXPECT_EQ(TextOf(chunk.Get()),
            "s = \"a\\nb\\rc\\r\\nd\\xE2\\x80\\xA8\\xE2\\x80\\xA9"
            "e\xC2\x85"
            "f\";\nt = 1;\n");
  std::string ascii;
  kvx_CUtilRyxWork::WriteText(ascii, chunk.Get(), true);
  EXPECT_EQ(ascii,
            "s = \"a\\nb\\rc\\r\\nd\\xE2\\x80\\xA8\\xE2\\x80\\xA9"
            "e\\xC2\\x85"
            "f\";\nt = 1;\n");
}

// Strings made of line ends, pieces of them and bytes: the text has one line an entry as the
// control counts lines, every entry is read back on its line, and the round trips hold.
TEST(RyxText, StringsOfLineEndsKeepOneEntryALineAndRoundTrip) {
  std::mt19937 random(2029);
  const std::vector<std::string> pieces = {"\n",           "\r",       "\r\n",     "\xE2\x80\xA8",
                                           "\xE2\x80\xA9", "\xC2\x85", "\xE2\x80", "\xA9",
                                           "\\",           "\"",       "//",       "\xC2"};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
    for (int i = 0; i < 4; ++i) {
      kvx_CUtilRyxField* field =
          chunk->AddField(nullptr, {}, kvx_CUtilStr("f" + std::to_string(i)));
      field->AppendStr(kvx_TestMixedBytes(random, pieces, 12));
      field->AppendStr(kvx_TestMixedBytes(random, pieces, 12));
    }
    for (const bool asciiOnly : {false, true}) {
      std::string text;
      kvx_CUtilRyxWork::WriteText(text, chunk.Get(), asciiOnly);
      EXPECT_EQ(ControlLineEnds(text), chunk->GetCount()) << text;
      kvx_CUtilPtr<kvx_CUtilRyxChunk> back = ReadOk(text);
      ASSERT_TRUE(back);
      EXPECT_TRUE(back->IsEqual(*chunk)) << text;
      for (int i = 0; i < back->GetCount(); ++i) {
        EXPECT_EQ(back->GetLine(i), i + 1);
        EXPECT_EQ(back->GetCol(i), 1);
      }
      std::string again;
      kvx_CUtilRyxWork::WriteText(again, back.Get(), asciiOnly);
      EXPECT_EQ(again, text);
    }
  }
}
}  // namespace
