// The literal syntax: ExpandStr gives a one-line quoted form that Parse turns back into the
// same bytes, and Parse leaves every text that is not exactly one literal as it is.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_mixedbytes.h"
#include "util/str/util_strlit.h"
#include "util/str/util_utf8.h"

namespace {
kvx_CUtilStr Bytes(const std::string& bytes) {
  return kvx_CUtilStr(std::string_view(bytes));
}

std::string Expand(const std::string& value) {
  return std::string(kvx_CUtilStrLit::ExpandStr(Bytes(value), true, 0, 0).GetView());
}

std::string Parse(const std::string& text) {
  return std::string(kvx_CUtilStrLit::Parse(Bytes(text)).GetView());
}

// Printable when shown in a failure message.
std::string Shown(const std::string& bytes) {
  return std::string(kvx_CUtilStrLit::ExpandStr(Bytes(bytes), true, 0, 0).GetView());
}

// The literal form keeps to one line and shows no control byte and no stray byte: everything
// in it is printable ASCII or well-formed UTF-8 other than the line and paragraph separators
// (U+2028, U+2029), which break a line of the text control.
void ExpectOneCleanLine(const std::string& literal) {
  ASSERT_GE(literal.size(), 2u);
  EXPECT_EQ(literal.front(), '"');
  EXPECT_EQ(literal.back(), '"');
  const auto* p = reinterpret_cast<const unsigned char*>(literal.data());
  const auto* end = p + literal.size();
  while (p < end) {
    if (*p < 0x80) {
      EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << "raw byte " << int(*p) << " in " << literal;
      ++p;
      continue;
    }
    const std::size_t len = kvx_CUtilUtf8::SeqLen(p, end);
    ASSERT_NE(len, 0u) << "byte " << int(*p) << " is not well-formed UTF-8 in " << literal;
    const char32_t cp = kvx_CUtilUtf8::DecodeSeq(p, len);
    EXPECT_TRUE(cp != 0x2028 && cp != 0x2029) << "raw separator in " << literal;
    p += len;
  }
}

void ExpectRoundTrip(const std::string& value) {
  const std::string literal = Expand(value);
  ExpectOneCleanLine(literal);
  EXPECT_EQ(Parse(literal), value) << "value " << Shown(value) << " literal " << literal;
}

TEST(StrLit, EverySingleByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    ExpectRoundTrip(std::string(1, static_cast<char>(byte)));
  }
}

TEST(StrLit, RandomByteStringsRoundTrip) {
  std::mt19937 random(20261222);
  // Raw bytes, and byte pieces that make well-formed, cut or wrong UTF-8 when strung together.
  const std::vector<std::string> pieces = {"\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\xF4\x80\x80\x80",
                                           "\xE2\x82",
                                           "\x80",
                                           "\xC0\xAF",
                                           "\xED\xA0\x80",
                                           "\\x41",
                                           "\"",
                                           "\\",
                                           "\n\r\t",
                                           "\xE2\x80\xA8",
                                           "\xE2\x80\xA9",
                                           "\xC2\x85",
                                           "\xE2\x80"};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectRoundTrip(kvx_TestMixedBytes(random, pieces, 48));
  }
}

TEST(StrLit, ExpandsToTheDocumentedForm) {
  const struct {
    std::string value;
    std::string literal;
  } cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("\0\x01\x1F\x7F", 4), "\"\\x00\\x01\\x1F\\x7F\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\x80\xFF", "\"\\x80\\xFF\""},
      {"\xE2\x82", "\"\\xE2\\x82\""},                    // cut sequence
      {"\xC0\xAF", "\"\\xC0\\xAF\""},                    // overlong
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},           // surrogate
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},  // past U+10FFFF
      // The separators that break a line of the text control; U+0085 breaks none.
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c\xC2\x85",
       "\"a\\xE2\\x80\\xA8"
       "b\\xE2\\x80\\xA9"
       "c\xC2\x85\""},
      {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""}  // their neighbours
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Expand(c.value), c.literal) << "value " << Shown(c.value);
  }
}

TEST(StrLit, ExpandOptions) {
  const kvx_CUtilStr value("a\"\xC3\xA9");
  EXPECT_EQ(kvx_CUtilStrLit::ExpandStr(value, false, 0, 0).GetView(), "a\\\"\xC3\xA9");
  EXPECT_EQ(kvx_CUtilStrLit::ExpandStr(value, true, kvx_CUtilStrLit::FlagAsciiOnly, 0).GetView(),
            "\"a\\\"\\xC3\\xA9\"");
  // A cut keeps whole characters: 'a', '"' and the two bytes of U+00E9 make 4 bytes.
  EXPECT_EQ(kvx_CUtilStrLit::ExpandStr(value, true, 0, 3).GetView(), "\"a\\\"\"...");
  EXPECT_EQ(kvx_CUtilStrLit::ExpandStr(value, true, 0, 4).GetView(), "\"a\\\"\xC3\xA9\"");
}

TEST(StrLit, ParseReadsOneLiteralWithinBlanks) {
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
      {"\"\"", ""},
      {"\"abc\"", "abc"},
      {"  \t\"abc\"\r\n ", "abc"},
      {"\"\\x4a\\x4A\"", "JJ"},
      {"\"\\\"\\\\\\n\\r\\t\"", "\"\\\n\r\t"},
      {"\" inner  blanks \"", " inner  blanks "},
      {"\"\\x00\"", std::string(1, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.value) << "text " << c.text;
}

TEST(StrLit, ParseLeavesOtherTextUnchanged) {
  const std::string texts[] = {
      "",
      "   ",
      "C:\\dir",
      "plain",
      "\"unterminated",
      "\"ends in a backslash\\",
      "\"a\" trailing garbage",
      "\"a\"\"b\"",
      "\"a\" \"b\"",
      "leading \"a\"",
      "\"bad \\q escape\"",
      "\"short \\x4\"",
      "\"no digits \\x\"",
      "\"not hex \\xG0\"",
      "\"",
      std::string("\"a\"\0", 4),
  };
  for (const std::string& text : texts) {
    const kvx_CUtilStr original = Bytes(text);
    const kvx_CUtilStr parsed = kvx_CUtilStrLit::Parse(original);
    EXPECT_EQ(parsed.GetView(), original.GetView()) << "text " << Shown(text);
    // Unchanged means the very same string, not a copy of it.
    EXPECT_EQ(parsed.GetEntry(), original.GetEntry()) << "text " << Shown(text);
  }
}
}  // namespace
