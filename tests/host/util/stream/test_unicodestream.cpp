// Whole strings through streams in every format: what each format gives back, the exact bytes
// of the UTF-16 forms, bad input, format detection and the reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_lendstream.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_strlit.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

using namespace std::string_literals;

namespace {
// Going through a string_view of the whole std::string passes the length along, so texts with NUL
// bytes inside are not cut at the first one.
kvx_CUtilStr Str(const std::string& bytes) {
  return kvx_CUtilStr(std::string_view(bytes));
}
std::string Std(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}
// Used for traces and failure messages, never for an expected value, so its exact output cannot
// change a test's result.
std::string Shown(const std::string& bytes) {
  return Std(kvx_CUtilStrLit::ExpandStr(Str(bytes), true, 0, 0));
}

// U+FFFD in UTF-8. An invalid sequence is expected to give one of these per bad byte, so a
// three-byte encoded surrogate turns into three.
const std::string kFffd = "\xEF\xBF\xBD";

// A stream whose writes fail (as a full disk would), keeping what it was given before.
class kvx_CTestFullStream : public kvx_CUtilMemStream {
 public:
  // Refuses every call without touching the stored bytes; the counter lets a test see whether a
  // writer went on after the first refusal.
  bool Write(const void*, std::size_t) override {
    ++failedWrites;
    return false;
  }
  int failedWrites = 0;
};

// The stream is new on each call, so the result holds just what this one write produced, including
// any BOM. A failed write is recorded as a test failure here, but the bytes are still returned.
std::string Written(int format, const std::string& text, kvx_CUtilMsgHandler* handler = nullptr) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  EXPECT_TRUE(kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format, Str(text), handler));
  return stream->GetBytes();
}

std::string ReadAs(const std::string& bytes, int format) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(bytes));
  return Std(kvx_CUtilUnicodeStream::ReadCompleteStrAs(stream.Get(), format));
}

// The format the reader settled on comes back through found, so callers can check the detection
// apart from the text.
std::string ReadDetected(const std::string& bytes, int& found) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(bytes));
  return Std(kvx_CUtilUnicodeStream::ReadCompleteStr(stream.Get(), found));
}

struct TextCase {
  const char* name;
  std::string text;
  std::string afterUtf16;  // what a UTF-16 round trip gives back
};

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Built on the first call and shared by reference afterwards. That call comes from a running test,
// when the namespace-level kFffd is already constructed. The large text has to remain the last
// entry, because the lending-stream test fetches it with back().
const std::vector<TextCase>& TextCases() {
  // The explicit length 9 keeps the trailing NUL in the piece. Each piece holds characters of one,
  // two and four bytes, and 20000 of them make 180000 bytes.
  static const std::string big = Repeat(std::string("ab\xF0\x9F\x98\x80\xC3\xA9\0", 9), 20000);
  static const std::vector<TextCase> cases = {
      {"empty", "", ""},
      {"ascii", "plain text\n", "plain text\n"},
      {"nul bytes", std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
      {"two-byte", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"bmp edges", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
      {"astral", "\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
       "\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
      {"bom inside",
       "a\xEF\xBB\xBF"
       "b",
       "a\xEF\xBB\xBF"
       "b"},
      {"bom first", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"two boms first", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"},
      {"utf-16 be bom bytes first", "\xFE\xFFq", kFffd + kFffd + "q"},
      {"utf-16 le bom bytes first", "\xFF\xFEq", kFffd + kFffd + "q"},
      {"stray bytes",
       "\xFF"
       "a\x80",
       kFffd + "a" + kFffd},
      {"overlong", "\xC0\x80", kFffd + kFffd},
      {"encoded surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"cut at the end", "x\xE2\x82", "x" + kFffd + kFffd},
      // Longer than the encoders' blocks, with characters across every block boundary.
      {"large", big, big},
  };
  return cases;
}

TEST(UnicodeStreamRoundTrip, ByteExactFormatsGiveBackEveryString) {
  // Invalid sequences must survive here too: neither format may replace a bad byte, so the
  // comparison is with the original text and not with afterUtf16.
  for (const TextCase& c : TextCases()) {
    for (const int format : {kvx_UtilFormatUtf8, kvx_UtilFormatBinary}) {
      SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(format));
      const std::string bytes = Written(format, c.text);
      EXPECT_EQ(ReadAs(bytes, format), c.text) << Shown(c.text);
      // Detection is checked for UTF-8 alone. Raw bytes carry no mark of their own, so a binary
      // text that begins with FE FF would be detected as UTF-16.
      if (format == kvx_UtilFormatUtf8) {
        int found = 0;
        EXPECT_EQ(ReadDetected(bytes, found), c.text) << Shown(c.text);
        EXPECT_EQ(found, kvx_UtilFormatUtf8);
      }
    }
  }
}

// Each text is read twice, once with the format found from the BOM and once with it named. Both
// must drop exactly one BOM: a text that itself starts with U+FEFF gets that character back.
TEST(UnicodeStreamRoundTrip, Utf16GivesBackTextWithReplacementsWhereDocumented) {
  for (const TextCase& c : TextCases()) {
    for (const int format : {kvx_UtilFormatUtf16Be, kvx_UtilFormatUtf16Le}) {
      SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(format));
      const std::string bytes = Written(format, c.text);
      int found = 0;
      EXPECT_EQ(ReadDetected(bytes, found), c.afterUtf16) << Shown(c.text);
      EXPECT_EQ(found, format);
      EXPECT_EQ(ReadAs(bytes, format), c.afterUtf16) << Shown(c.text);
    }
  }
}

TEST(UnicodeStreamRoundTrip, RawBytesAreWrittenUnchanged) {
  EXPECT_EQ(Written(kvx_UtilFormatBinary, "\xFE\xFF\xEF\xBB\xBF"), "\xFE\xFF\xEF\xBB\xBF");
  EXPECT_EQ(Written(kvx_UtilFormatUtf8, "a\xEF\xBB\xBF"), "a\xEF\xBB\xBF");
  // Only a text that a reader would take for a BOM gets one of its own.
  EXPECT_EQ(Written(kvx_UtilFormatUtf8, "\xEF\xBB\xBFx"), "\xEF\xBB\xBF\xEF\xBB\xBFx");
  // FF FE is the little-endian UTF-16 mark, so without the UTF-8 BOM in front a detecting reader
  // would take these two bytes for an empty UTF-16 text.
  EXPECT_EQ(Written(kvx_UtilFormatUtf8, "\xFF\xFE"), "\xEF\xBB\xBF\xFF\xFE");
}

// Serves both directions: the writing test uses text as input and be as the expected bytes, while
// the bad-input test feeds be in and expects text.
struct Utf16Case {
  const char* name;
  std::string text;
  std::string be;  // without the BOM
};

// Characters past U+FFFF become surrogate pairs. For U+1F600, subtracting 0x10000 leaves 0xF600;
// its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
TEST(UnicodeStreamUtf16, WritesTheBomAndTheCodeUnitsOfBothByteOrders) {
  const std::vector<Utf16Case> cases = {
      {"ascii", "Az", std::string("\0A\0z", 4)},
      {"nul", std::string("\0", 1), std::string("\0\0", 2)},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", "\x00\xE9\x20\xAC"s},
      {"U+10000", "\xF0\x90\x80\x80", "\xD8\x00\xDC\x00"s},
      {"U+1F600", "\xF0\x9F\x98\x80", "\xD8\x3D\xDE\x00"s},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xDB\xFF\xDF\xFF"},
      {"invalid byte", "\x80", "\xFF\xFD"},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& be = c.be;
    std::string le = be;
    // The little-endian form is derived by swapping the bytes of each unit, so only the big-endian
    // bytes are spelled out. This needs an even length in every row.
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
    EXPECT_EQ(Written(kvx_UtilFormatUtf16Be, c.text), "\xFE\xFF" + be);
    EXPECT_EQ(Written(kvx_UtilFormatUtf16Le, c.text), "\xFF\xFE" + le);
  }
}

// A surrogate without its partner costs one replacement and must not swallow its neighbour: in
// D83D D83D DE00 the first unit is replaced and the other two still join as U+1F600. A single byte
// left over at the end also becomes one replacement instead of vanishing.
TEST(UnicodeStreamUtf16, BadInputBecomesReplacementCharacters) {
  const std::vector<Utf16Case> cases = {
      {"lone high surrogate at the end", "a" + kFffd, std::string("\0a\xD8\x00", 4)},
      {"lone low surrogate", kFffd + "b", std::string("\xDC\x00\0b", 4)},
      {"high then no low", kFffd + "c", std::string("\xD8\x3D\0c", 4)},
      {"two highs then a low", kFffd + "\xF0\x9F\x98\x80",
       std::string("\xD8\x3D\xD8\x3D\xDE\x00", 6)},
      {"odd last byte", "d" + kFffd, std::string("\0d\0", 3)},
      {"one byte", kFffd, std::string("\0", 1)},
      {"U+FFFE stays", "\xEF\xBF\xBE", "\xFF\xFE"},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAs("\xFE\xFF" + c.be, kvx_UtilFormatUtf16Be), c.text);
    // Without a BOM the named byte order still applies.
    EXPECT_EQ(ReadAs(c.be, kvx_UtilFormatUtf16Be), c.text);
  }
}

// A BOM is removed from the text, and input without one counts as UTF-8. A single FE is too short
// to be a mark, so it stays as an unchanged byte. Decoding from memory and reading through a
// stream must agree.
TEST(UnicodeStreamDetect, TellsTheFormatByItsBom) {
  struct Case {
    std::string bytes;
    int format;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", kvx_UtilFormatUtf8, ""},
      {"x", kvx_UtilFormatUtf8, "x"},
      {"\xEF\xBB\xBF", kvx_UtilFormatUtf8, ""},
      {"\xEF\xBB\xBFok", kvx_UtilFormatUtf8, "ok"},
      {"\xFE\xFF", kvx_UtilFormatUtf16Be, ""},
      {std::string("\xFE\xFF\0k", 4), kvx_UtilFormatUtf16Be, "k"},
      {std::string("\xFF\xFEk\0", 4), kvx_UtilFormatUtf16Le, "k"},
      {"\xFE", kvx_UtilFormatUtf8, "\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.bytes));
    int found = 0;
    EXPECT_EQ(Std(kvx_CUtilUnicodeStream::DecodeText(c.bytes, found)), c.text);
    EXPECT_EQ(found, c.format);
    EXPECT_EQ(ReadDetected(c.bytes, found), c.text);
    EXPECT_EQ(found, c.format);
  }
}

TEST(UnicodeStreamDetect, ReadsFromTheCurrentPosition) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("skip\xEF\xBB\xBFrest"));
  // Position 4 is just past "skip", so the BOM is looked for where reading starts and not at
  // offset 0. Reading runs to the end of the stream, which is why a second read gives an empty
  // string.
  stream->SetPos(4, kvx_CUtilStream::OriginStart);
  EXPECT_EQ(Std(kvx_CUtilUnicodeStream::ReadCompleteStrSimple(stream.Get())), "rest");
  EXPECT_EQ(stream->GetPos(), stream->GetSize());
  EXPECT_TRUE(kvx_CUtilUnicodeStream::ReadCompleteStrSimple(stream.Get()).IsEmpty());
}

TEST(UnicodeStreamDetect, StreamsThatLendLittleOrNothingGiveTheSameText) {
  // The large text is 180000 bytes in UTF-8 and 240002 in UTF-16 with its BOM, so characters and
  // code units get split between pieces when the stream hands out little at a time.
  const std::string text = TextCases().back().text;
  for (const int format : {kvx_UtilFormatUtf8, kvx_UtilFormatUtf16Le}) {
    kvx_CUtilPtr<kvx_CTestLendStream> stream(new kvx_CTestLendStream(Written(format, text), 7));
    int found = 0;
    EXPECT_EQ(Std(kvx_CUtilUnicodeStream::ReadCompleteStr(stream.Get(), found)), text);
    EXPECT_EQ(found, format);
  }
}

// The replacement goes by character and not by byte: the four bytes of U+1F600 give one question
// mark. Bytes that form no valid character count one each, so FF C0 80 gives three.
TEST(UnicodeStreamAscii, WritesEachCharacterOutsideAsciiAsOneQuestionMarkWithOneWarning) {
  struct Case {
    std::string text;
    std::string bytes;
    int replaced;
  };
  const std::vector<Case> cases = {
      {"plain", "plain", 0},      {std::string("a\0\x7F", 3), std::string("a\0\x7F", 3), 0},
      {"caf\xC3\xA9", "caf?", 1}, {"\xF0\x9F\x98\x80!\xE2\x82\xAC", "?!?", 2},
      {"\xFF\xC0\x80", "???", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.text));
    // A new handler for each case keeps the record count below to this one write.
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_EQ(Written(kvx_UtilFormatAscii, c.text, handler.Get()), c.bytes);
    if (c.replaced == 0) {
      EXPECT_TRUE(handler->GetRecords().empty());
      continue;
    }
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
    EXPECT_EQ(record.severity, kvx_UtilSeverityWarning);
    EXPECT_EQ(Std(record.msg.GetCode()), "util/stream/util_unicodestream.not_ascii");
    kvx_CUtilStrBuf count;
    // Item 1 of the message's info holds the number of replaced characters as decimal text.
    ASSERT_TRUE(kvx_CUtilMsg::GetInfoFrom(count, record.msg.GetInfo().GetChars(), 1));
    EXPECT_EQ(std::string(count.GetView()), std::to_string(c.replaced));
    // Without a handler the warning is dropped, never thrown.
    EXPECT_EQ(Written(kvx_UtilFormatAscii, c.text), c.bytes);
  }
}

// Each byte is taken as the code point of the same value, so E9 becomes U+00E9, which is C3 A9 in
// UTF-8. Writing turns that character into a question mark, so only the 128 values below 0x80
// survive a round trip, and those are what the last check covers.
TEST(UnicodeStreamAscii, ReadsBytesAbove127AsLatin1) {
  EXPECT_EQ(ReadAs("caf\xE9", kvx_UtilFormatAscii), "caf\xC3\xA9");
  EXPECT_EQ(ReadAs("\x80\xFF", kvx_UtilFormatAscii), "\xC2\x80\xC3\xBF");
  EXPECT_EQ(ReadAs(std::string("a\0z", 3), kvx_UtilFormatAscii), std::string("a\0z", 3));
  const std::string all = [] {
    std::string bytes;
    for (int b = 0; b < 128; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  EXPECT_EQ(ReadAs(Written(kvx_UtilFormatAscii, all), kvx_UtilFormatAscii), all);
}

// With a handler, the write and the read each add one error and return false or an empty string.
// Without one, the same mistake throws. The stream's bytes and position must stay as they were, so
// the format has to be checked before the stream is used.
TEST(UnicodeStreamReports, AnUnknownFormatIsReportedOrThrownAndNothingIsWritten) {
  for (const int format : {0, 2, 6, 0x7FFF, 0x8001, -1}) {
    SCOPED_TRACE(format);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("keep"));
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_FALSE(
        kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format, "x", handler.Get()));
    EXPECT_TRUE(
        kvx_CUtilUnicodeStream::ReadCompleteStrAs(stream.Get(), format, handler.Get()).IsEmpty());
    EXPECT_EQ(stream->GetBytes(), "keep");
    EXPECT_EQ(stream->GetPos(), 0);
    ASSERT_EQ(handler->GetRecords().size(), 2u);
    for (const kvx_CUtilMsgHandler::Record& record : handler->GetRecords()) {
      EXPECT_EQ(record.severity, kvx_UtilSeverityError);
      EXPECT_EQ(Std(record.msg.GetCode()), "util/stream/util_unicodestream.unknown_format");
      kvx_CUtilStrBuf item;
      ASSERT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, record.msg.GetInfo().GetChars(), 1));
      // The number is reported in decimal and with its sign, so 0x8001 appears as 32769 and -1 as
      // -1.
      EXPECT_EQ(std::string(item.GetView()), std::to_string(format));
    }
    EXPECT_THROW(kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format, "x"), kvx_CUtilMsg);
    EXPECT_THROW(kvx_CUtilUnicodeStream::DecodeTextAs("x", format), kvx_CUtilMsg);
  }
}

TEST(UnicodeStreamReports, AFailedWriteGivesFalse) {
  for (const int format : {kvx_UtilFormatAscii, kvx_UtilFormatUtf8, kvx_UtilFormatUtf16Be,
                           kvx_UtilFormatUtf16Le, kvx_UtilFormatBinary}) {
    SCOPED_TRACE(format);
    kvx_CUtilPtr<kvx_CTestFullStream> stream(new kvx_CTestFullStream);
    // No handler is passed, yet nothing may be thrown: a refused write is told by the return value
    // alone, unlike an unknown format or a null stream.
    EXPECT_FALSE(kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format, "text"));
    // The writers stop at the first failure instead of trying block after block.
    EXPECT_EQ(stream->failedWrites, 1);
  }
}

// Writing to a null stream is an error that is recorded, or thrown when there is no handler.
// Reading from one is not: it gives the same result as an empty stream, no text and UTF-8 as the
// format.
TEST(UnicodeStreamReports, ANullStreamIsReportedOnWritingAndReadsAsEmpty) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(
      kvx_CUtilUnicodeStream::WriteCompleteStr(nullptr, kvx_UtilFormatUtf8, "x", handler.Get()));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(Std(handler->GetRecords()[0].msg.GetCode()),
            "util/stream/util_unicodestream.no_stream");
  EXPECT_THROW(kvx_CUtilUnicodeStream::WriteCompleteStr(nullptr, kvx_UtilFormatUtf8, "x"),
               kvx_CUtilMsg);
  int found = 0;
  EXPECT_TRUE(kvx_CUtilUnicodeStream::ReadCompleteStr(nullptr, found).IsEmpty());
  EXPECT_EQ(found, kvx_UtilFormatUtf8);
}
}  // namespace
