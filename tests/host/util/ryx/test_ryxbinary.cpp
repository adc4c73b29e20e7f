// The binary form of chunks: its bytes, and a reader that refuses every damaged or cut input
// with one report and never reads past the data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_casename.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"

namespace {
// Nine bytes: eight of signature, then byte 8, for which the Version case below puts 2 and is
// refused. The signature holds both CR LF and a lone LF, so a conversion of line endings damages
// it, as the TextConversion case shows.
const std::string kHeader("\x89RYX\r\n\x1A\n\x01", 9);

// Takes the text reader and the binary writer together, so every test that uses it depends on
// both. The text is read without a handler and with an empty context.
std::string Binary(const char* text) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
  // An ASSERT macro cannot stand in a function that returns a value, so a failed read is noted
  // here and the function goes on; a null chunk then writes nothing.
  EXPECT_TRUE(chunk) << text;
  std::string out;
  kvx_CUtilRyxWork::WriteBinary(out, chunk.Get());
  return out;
}

// Item 0 is the context handed to the reader; in a truncation report item 1 is the number of bytes
// that were there.
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

// Reads bytes from a block of exactly their size, so that AddressSanitizer sees any read past
// them; expects a refusal with one error and returns it.
kvx_CUtilMsg Refusal(const std::string& bytes) {
  // The sum gives 5 for five bytes and 1 for none, so the block is never of size zero. Nothing
  // follows the data, not even the terminating zero that a std::string would keep there.
  const std::unique_ptr<char[]> exact(new char[bytes.size() + !bytes.size()]);
  std::memcpy(exact.get(), bytes.data(), bytes.size());
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadBinary(handler.Get(), kvx_CUtilStr("f.bin"),
                                            std::string_view(exact.get(), bytes.size())));
  EXPECT_EQ(handler->GetRecords().size(), 1u);
  // The count above is checked without stopping the test, so an empty list has to leave here
  // before element 0 is read.
  if (handler->GetRecords().empty()) return {};
  EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
  EXPECT_EQ(InfoItem(handler->GetRecords()[0].msg, 0), "f.bin");
  return handler->GetRecords()[0].msg;
}

TEST(RyxBinary, WritesTheDocumentedBytes) {
  // The length 31 keeps the zero bytes, which would otherwise end the string. The literals are
  // split before a and e because both are hex digits and would be taken into the escape. Numbers
  // go out seven bits at a time, lowest first: 64 is zigzag 128, hence 80 01.
  const std::string expected = kHeader + std::string(
                                             "\x02"  // two entries
                                             "\x01\x01"
                                             "a"         // field a
                                             "\x04"      // four items
                                             "\x02\x03"  // int -2 (zigzag 3)
                                             "\x01\x02"
                                             "hi"                                    // string "hi"
                                             "\x03\x00\x00\x00\x00\x00\x00\xF0\x3F"  // 1.0
                                             "\x02\x80\x01"  // int 64, two bytes
                                             "\x02\x01"
                                             "s"     // sub-chunk s
                                             "\x01"  // one entry
                                             "\x01\x01"
                                             "e"      // field e
                                             "\x00",  // no items
                                             31);
  EXPECT_EQ(Binary("a = -2, \"hi\", 1.0, 64; s { e = ; }"), expected);
  std::string none;
  kvx_CUtilRyxWork::WriteBinary(none, nullptr);
  EXPECT_EQ(none, "");
}

TEST(RyxBinary, ReadsBackToTheSameChunkAndBytes) {
  // Each line holds the edges of one kind: a zero byte, bytes that are not UTF-8 and a four-byte
  // character; both ends of the 64-bit range; negative zero, the smallest double and the values
  // that are not finite.
  const char* text =
      "s = \"\", \"a\\x00b\", \"\\xFF\\xC0\\x80\", \"\xF0\x9F\x98\x80\";\n"
      "i = 0, -1, 9223372036854775807, -9223372036854775808;\n"
      "r = -0.0, 5e-324, inf, -inf, nan;\n"
      "c { d { e = ; } f {} }\n";
  const std::string bytes = Binary(text);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadBinary(handler.Get(), {}, bytes);
  ASSERT_TRUE(chunk);
  EXPECT_TRUE(handler->GetRecords().empty());
  // This can hold with a nan in the data because fields compare any two nans as equal, unlike the
  // == of C++.
  EXPECT_TRUE(chunk->IsEqual(*kvx_CUtilRyxWork::ReadText(nullptr, {}, text)));
  std::string again;
  kvx_CUtilRyxWork::WriteBinary(again, chunk.Get());
  EXPECT_EQ(again, bytes);
  // Binary data names no places.
  EXPECT_EQ(chunk->CalcInfo(0), "");
  EXPECT_TRUE(kvx_CUtilRyxWork::IsBinary(bytes));
  EXPECT_FALSE(kvx_CUtilRyxWork::IsBinary("a = 1;"));
  // Three bytes match the start of the signature but are too few to be taken for it.
  EXPECT_FALSE(kvx_CUtilRyxWork::IsBinary(bytes.substr(0, 3)));
}

TEST(RyxBinary, EveryCutGivesOneTruncationReport) {
  const std::string bytes =
      Binary("name = \"crate\", 12, -7, 2.5;\nsub { deep { x = 1; } empty {} }\nlast = \"z\";");
  // The length stops one short of the whole, which would read well. The cuts fall in the header,
  // in counts, names, strings and numbers, and between entries.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    const kvx_CUtilMsg msg = Refusal(bytes.substr(0, len));
    EXPECT_EQ(msg.GetCode(), "util/ryx/util_ryxwork.binary_truncated") << len;
    // The report names the place where the data ends, not the start of the item that was cut.
    EXPECT_EQ(InfoItem(msg, 1), std::to_string(len)) << len;
  }
}

// The bytes are a std::string because they hold zeros; key is the last part of the message code.
struct DamageCase {
  const char* name;
  std::string bytes;
  const char* key;
  std::size_t offset;  // named by the report
};

class RyxBinaryDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(RyxBinaryDamage, IsRefusedWithItsCodeAndOffset) {
  const DamageCase& c = GetParam();
  const kvx_CUtilMsg msg = Refusal(c.bytes);
  EXPECT_EQ(msg.GetCode().GetView(), std::string("util/ryx/util_ryxwork.") + c.key);
  const std::string text(msg.CalcStdText().GetView());
  // The offset has to appear somewhere in the message text; no item index is fixed for it.
  EXPECT_NE(text.find(std::to_string(c.offset)), std::string::npos) << text;
}

// Bytes given as numbers, names as characters.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Each level is four bytes: a count of one, the tag of a sub-chunk, a name length of one and the
// name. The last 0 is the count of the innermost chunk. Level 65 has its name length at 11 + 64 *
// 4 = 267, the offset that the TooDeep case expects.
std::string Deep(int depth) {
  std::string body;
  for (int i = 0; i < depth; ++i) body += Bytes({1, 2, 1, 'c'});
  return kHeader + body + Bytes({0});
}

// Offsets: the header takes bytes 0 to 8, the root's count is byte 9.
INSTANTIATE_TEST_SUITE_P(
    Damage, RyxBinaryDamage,
    testing::Values(
        DamageCase{"TextConversion", Bytes({0x89, 'R', 'Y', 'X', '\n', 0x1A, '\n', 1, 0}),
                   "binary_corrupt", 0},
        DamageCase{"Version", Bytes({0x89, 'R', 'Y', 'X', '\r', '\n', 0x1A, '\n', 2, 0}),
                   "binary_corrupt", 8},
        DamageCase{"EntryTag", kHeader + Bytes({1, 3, 1, 'a', 0}), "binary_corrupt", 10},
        DamageCase{"ItemTag", kHeader + Bytes({1, 1, 1, 'a', 1, 4, 0}), "binary_corrupt", 14},
        DamageCase{"BadName", kHeader + Bytes({1, 1, 2, '1', 'a', 0}), "binary_corrupt", 12},
        DamageCase{"EmptyName", kHeader + Bytes({1, 1, 0, 0, 0}), "binary_corrupt", 12},
        DamageCase{"Duplicate", kHeader + Bytes({2, 1, 1, 'a', 0, 2, 1, 'a', 0}), "duplicate_name",
                   15},
        DamageCase{"TooDeep", Deep(65), "too_deep", 11 + 64 * 4},
        DamageCase{"Overlong", kHeader + Bytes({0x81, 0}), "binary_corrupt", 9},
        DamageCase{"Past64Bits",
                   kHeader + Bytes({1, 1, 1, 'a', 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 2}),
                   "binary_corrupt", 15},
        DamageCase{"CountPastInt",
                   kHeader + Bytes({0x80, 0x80, 0x80, 0x80, 8}) + std::string(64, '\0'),
                   "binary_corrupt", 14},
        DamageCase{"CountPastBytes", kHeader + Bytes({5, 1, 1, 'a', 0}), "binary_truncated", 14},
        DamageCase{"LengthPastBytes", kHeader + Bytes({1, 1, 0x7F, 'a', 0}), "binary_truncated",
                   14},
        DamageCase{"TrailingBytes", kHeader + Bytes({0, 0}), "binary_corrupt", 10}),
    kvx_CTestCaseName());

TEST(RyxBinary, NestingUpToTheLimitReads) {
  // One level fewer than the TooDeep case, so the two together fix the limit at 64 exactly. The
  // root itself is not counted in the height.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadBinary(nullptr, {}, Deep(64));
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->CalcHeight(), 64);
}

TEST(RyxBinary, WithoutAHandlerThrows) {
  // The header alone lacks the root's count, so this is a truncated input, reported by throwing
  // the message itself.
  EXPECT_THROW(kvx_CUtilRyxWork::ReadBinary(nullptr, {}, kHeader), kvx_CUtilMsg);
}
}  // namespace
