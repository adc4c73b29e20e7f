// The string bridge: every engine string survives the way to the toolkit and back byte for
// byte, and real text arrives as the right characters.
#include <wx/string.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "support/test_mixedbytes.h"
#include "util/str/util_strlit.h"
#include "util/str/util_utf8.h"

namespace {
kvx_CUtilStr Bytes(const std::string& bytes) {
  return kvx_CUtilStr(std::string_view(bytes));
}

std::string Shown(const std::string& bytes) {
  return std::string(kvx_CUtilStrLit::ExpandStr(Bytes(bytes), true, 0, 0).GetView());
}

std::string Utf8Of(char32_t cp) {
  std::string bytes;
  kvx_CUtilUtf8::Append(bytes, cp);
  return bytes;
}

void ExpectRoundTrip(const std::string& bytes) {
  const wxString wide = kvx_GuiInterfWxStrOfEngStr(Bytes(bytes));
  EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(wide).GetView(), bytes) << Shown(bytes);
}

TEST(GuiInterfStr, EverySingleByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) ExpectRoundTrip(std::string(1, static_cast<char>(byte)));
}

TEST(GuiInterfStr, BrokenUtf8RoundTrips) {
  const std::string cases[] = {
      "\x80",   // lone continuation byte
      "a\xC3",  // cut at the end
      "\xC3"
      "a",  // cut in the middle
      "\xE2\x82"
      "x",                 // three-byte sequence missing its last byte
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\xFF\xFE",      // never valid
      "\xF0\x9F\x98",      // emoji without its last byte
      "ok \xFF\xFE mixed \xC3\xA9",
      std::string("nul\0inside\0", 11),
      std::string(3, '\0'),
  };
  for (const std::string& bytes : cases) ExpectRoundTrip(bytes);
}

TEST(GuiInterfStr, CharactersInTheCarrierRangeRoundTrip) {
  // U+100000..U+1000FF as well-formed UTF-8, alone, in pairs and beside the bytes they stand for.
  for (char32_t cp = 0x100000; cp <= 0x1000FF; ++cp) {
    const std::string character = Utf8Of(cp);
    const std::string byte(1, static_cast<char>(cp & 0xFF));
    ExpectRoundTrip(character);
    ExpectRoundTrip(character + character);
    ExpectRoundTrip(byte + character + byte);
  }
}

TEST(GuiInterfStr, RandomByteStringsRoundTrip) {
  std::mt19937 random(1221);
  const std::vector<std::string> pieces = {
      "\xC3\xA9",         "\xE2\x82\xAC",     "\xF0\x9F\x98\x80", "\xF4\x80\x82\x80",
      "\xF4\x80\x80\x80", "\xF4\x80\x83\xBF", "\xE2\x82",         "\xF4"};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectRoundTrip(kvx_TestMixedBytes(random, pieces, 64));
  }
}

// Long ASCII runs go a block at a time: a character of every form at each place of a block.
TEST(GuiInterfStr, AsciiRunsOfEveryLengthMeetEveryKindOfCharacter) {
  for (const std::string& other :
       {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC"), std::string("\xF0\x9F\x98\x80"),
        std::string("\xF4\x80\x82\x80"), std::string("\xFF")}) {
    for (std::size_t run = 0; run <= 40; ++run) {
      ExpectRoundTrip(std::string(run, 'a') + other + std::string(run, 'b') + other);
    }
  }
}

TEST(GuiInterfStr, RealTextBecomesTheRightCharacters) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"plain ASCII", L"plain ASCII"},
      {"caf\xC3\xA9", L"caf\u00E9"},
      {"\xE2\x82\xAC 5", L"\u20AC 5"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xEF\xBF\xBF", L"\uFFFF"},
      {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      {Utf8Of(0x100041), L"\U00100041"},  // private use below the carriers passes as itself
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    const wxString wide = kvx_GuiInterfWxStrOfEngStr(Bytes(c.utf8));
    EXPECT_EQ(wide.ToStdWstring(), c.wide) << Shown(c.utf8);
    EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(wxString(c.wide)).GetView(), c.utf8) << Shown(c.utf8);
  }
}

TEST(GuiInterfStr, BrokenBytesNeverEmptyTheText) {
  const wxString wide = kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStr("front \xFF back"));
  EXPECT_TRUE(wide.StartsWith("front "));
  EXPECT_TRUE(wide.EndsWith(" back"));
  EXPECT_EQ(wide.length(), 12u) << "one character stands for the one stray byte";
}

TEST(GuiInterfStr, ToolkitTextWithoutUtf8FormGetsTheReplacementCharacter) {
  // A lone surrogate and values past U+10FFFF have no UTF-8 form: each becomes U+FFFD, the rest
  // stays, next to byte carriers and characters of four bytes.
  const struct {
    std::wstring wide;
    const char* utf8;
  } cases[] = {
      {{L'a', static_cast<wchar_t>(0xD800), L'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {{L'a', static_cast<wchar_t>(0x110000), L'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {{static_cast<wchar_t>(-1), static_cast<wchar_t>(0x7FFFFFFF)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0x1000C3), L'x', L'\U0001F600'},
       "\xEF\xBF\xBD\xC3x\xF0\x9F\x98\x80"},
      // Inside runs of ASCII long enough to be taken a block at a time.
      {L"abcde" + std::wstring(1, static_cast<wchar_t>(-1)) + L"fghijklmnopqrstuvw" +
           std::wstring(1, static_cast<wchar_t>(0x80000041)) + L"xyz0123456789ABCDEF",
       "abcde\xEF\xBF\xBD"
       "fghijklmnopqrstuvw\xEF\xBF\xBD"
       "xyz0123456789ABCDEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvx_GuiInterfEngStrOfWxStr(wxString(c.wide)).GetView(), c.utf8) << c.utf8;
  }
}
}  // namespace
