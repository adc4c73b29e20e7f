// Chunks through streams in every format, and infos carried from one chunk to another.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"

namespace {
kvx_CUtilStr Str(std::string_view text) {
  return kvx_CUtilStr(text);
}

// The round-trip, null-chunk and refused-write tests loop over this list, so a format added here
// is covered by them at once. If a reader reports it as some other format, FoundFormatOf needs a
// case too.
const int kFormats[] = {kvx_UtilFormatAscii, kvx_UtilFormatUtf8, kvx_UtilFormatUtf16Be,
                        kvx_UtilFormatUtf16Le, kvx_UtilFormatBinary};

// What a tool is told it opened: ASCII text reads as UTF-8.
int FoundFormatOf(int format) {
  // ASCII output holds no byte above 0x7F and is therefore valid UTF-8 as well, so nothing in the
  // stream tells the two apart. The other formats must be reported as themselves.
  return format == kvx_UtilFormatAscii ? kvx_UtilFormatUtf8 : format;
}

struct Sample {
  const char* name;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
};

// Takes a view rather than a char pointer so that values with NUL bytes inside reach AppendStr
// whole.
kvx_CUtilPtr<kvx_CUtilRyxChunk> OneStr(std::string_view value) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  chunk->AddField(nullptr, {}, Str("s"))->AppendStr(value);
  return chunk;
}

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  samples.push_back({"Empty", kvx_CUtilPtr<kvx_CUtilRyxChunk>(new kvx_CUtilRyxChunk)});
  // The explicit length 3 matters: built from the pointer alone, the view would end at the leading
  // NUL and the sample would be an empty string.
  samples.push_back({"NulBytes", OneStr(std::string_view("\0a\0", 3))});
  // Holds bytes that can't occur in UTF-8, an overlong form, an encoded surrogate, a sequence cut
  // short by the space and a lone continuation byte. The value must come back byte for byte, even
  // through UTF-16.
  samples.push_back({"InvalidUtf8", OneStr("\xFF\xFE\xC0\x80\xED\xA0\x80\xE2\x82 \x80")});
  // These code points lie above U+FFFF, so UTF-16 needs a surrogate pair for each; the second one
  // is U+10FFFF, the last there is.
  samples.push_back({"Astral", OneStr("\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xF4\x80\x82\x80")});
  // A byte order mark inside a value is data and must not be dropped. The literal is split because
  // the hex escape would otherwise take the following "a" as another digit.
  samples.push_back({"BomInside", OneStr("\xEF\xBB\xBF"
                                         "a\xFE\xFF")});
  samples.push_back({"EmptyString", OneStr("")});
  // Quote and backslash have a meaning of their own inside quoted text, so they come back intact
  // only if the writer escapes them.
  samples.push_back({"Controls", OneStr("\t\r\n\x01\x7F\"\\")});
  kvx_CUtilPtr<kvx_CUtilRyxChunk> mixed(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxField* numbers = mixed->AddField(nullptr, {}, Str("numbers"));
  // The minimum is an edge case for text: its digits without the sign, 9223372036854775808, are
  // one more than an int64 can hold.
  numbers->AppendInt(std::numeric_limits<std::int64_t>::min());
  numbers->AppendInt(std::numeric_limits<std::int64_t>::max());
  numbers->AppendReal(-0.0);
  numbers->AppendReal(0.1);
  numbers->AppendReal(std::numeric_limits<double>::denorm_min());
  numbers->AppendReal(std::numeric_limits<double>::infinity());
  numbers->AppendReal(-std::numeric_limits<double>::infinity());
  // NaN compares unequal to itself with ==, so the round trip passes only because IsEqual accepts
  // a NaN on both sides as the same value.
  numbers->AppendReal(std::numeric_limits<double>::quiet_NaN());
  // A field without values must survive as a field, as must the empty chunk inside "sub" below.
  mixed->AddField(nullptr, {}, Str("none"));
  kvx_CUtilRyxChunk* sub = mixed->AddChunk(nullptr, {}, Str("sub"));
  sub->AddChunk(nullptr, {}, Str("empty"));
  sub->AddChunk(nullptr, {}, Str("inner"))->AddField(nullptr, {}, Str("t"))->AppendStr("\xC3\xA9");
  samples.push_back({"Mixed", mixed});
  // The other samples are built by calls; this one comes out of the parser.
  samples.push_back({"Read", kvx_CUtilRyxWork::ReadText(nullptr, {}, "a = 1;\nb { c = \"d\"; }")});
  return samples;
}

// Writes to a fresh stream and hands it back for reading or for a look at its bytes. A null
// handler suits callers that expect success, since a reported error is then thrown.
kvx_CUtilPtr<kvx_CUtilMemStream> Written(int format, kvx_CUtilRyxChunk* chunk,
                                         kvx_CUtilMsgHandler* handler) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  // EXPECT is used because a fatal ASSERT can't stand in a function that returns a value.
  EXPECT_TRUE(kvx_CUtilRyxWork::WriteStream(handler, {}, stream.Get(), false, format, chunk));
  return stream;
}

TEST(RyxWork, EveryFormatGivesBackTheChunk) {
  for (const Sample& sample : Samples()) {
    for (const int format : kFormats) {
      // A new handler for each pair keeps the check for no records tied to a single write and
      // read.
      kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
      kvx_CUtilPtr<kvx_CUtilMemStream> stream = Written(format, sample.chunk.Get(), handler.Get());
      // Starts at 0, which isn't a known format, so the later comparison fails unless ReadStream
      // really sets it.
      int found = 0;
      // The true asks for a read from the start of the stream, so the position left by the write
      // doesn't matter.
      kvx_CUtilPtr<kvx_CUtilRyxChunk> back =
          kvx_CUtilRyxWork::ReadStream(handler.Get(), {}, stream.Get(), true, found);
      ASSERT_TRUE(back) << sample.name << " " << format;
      EXPECT_TRUE(back->IsEqual(*sample.chunk)) << sample.name << " " << format;
      EXPECT_EQ(found, FoundFormatOf(format)) << sample.name;
      EXPECT_TRUE(handler->GetRecords().empty()) << sample.name << " " << format;
    }
  }
}

TEST(RyxWork, FormatsWriteTheirOwnBytes) {
  // The text mixes two raw bytes, C3 A9, with a written-out \xFF escape, so the value of "s" is
  // the three bytes C3 A9 FF.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, {}, "s = \"\xC3\xA9\\xFF\";\nsub {\n  t = 1;\n}\n");
  ASSERT_TRUE(chunk);
  // Copied into a std::string in the same statement, so the view need not outlive the result of
  // CalcText.
  const std::string text(kvx_CUtilRyxWork::CalcText(chunk.Get()).GetView());
  EXPECT_EQ(Written(kvx_UtilFormatUtf8, chunk.Get(), nullptr)->GetBytes(), text);
  // ASCII escapes every byte above 0x7F inside the strings, losing nothing.
  EXPECT_EQ(Written(kvx_UtilFormatAscii, chunk.Get(), nullptr)->GetBytes(),
            "s = \"\\xC3\\xA9\\xFF\";\nsub {\n  t = 1;\n}\n");
  // Two bytes of byte order mark, then "s" with its high byte first. The length 4 is given because
  // the expected bytes contain a NUL.
  EXPECT_EQ(Written(kvx_UtilFormatUtf16Be, chunk.Get(), nullptr)->GetBytes().substr(0, 4),
            std::string("\xFE\xFF\0s", 4));
  EXPECT_EQ(Written(kvx_UtilFormatUtf16Le, chunk.Get(), nullptr)->GetBytes().substr(0, 4),
            std::string("\xFF\xFEs\0", 4));
  std::string binary;
  kvx_CUtilRyxWork::WriteBinary(binary, chunk.Get());
  EXPECT_EQ(Written(kvx_UtilFormatBinary, chunk.Get(), nullptr)->GetBytes(), binary);
}

// A null chunk counts as an empty one when written. Reading gives an empty chunk rather than null,
// which keeps null as the sign of a failed read.
TEST(RyxWork, NullChunkWritesTheEmptyTextAndReadsBackEmpty) {
  for (const int format : kFormats) {
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream = Written(format, nullptr, handler.Get());
    EXPECT_TRUE(handler->GetRecords().empty());
    kvx_CUtilPtr<kvx_CUtilRyxChunk> back =
        kvx_CUtilRyxWork::ReadStreamSimple(handler.Get(), {}, stream.Get(), true);
    ASSERT_TRUE(back) << format;
    EXPECT_EQ(back->GetCount(), 0);
    EXPECT_TRUE(handler->GetRecords().empty());
  }
}

TEST(RyxWork, ReadsFromThePositionOrTheStart) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(std::string("junk;a = 1;")));
  // Position 5 is just past "junk;", so a read from the current position sees only "a = 1;".
  stream->SetPos(5, kvx_CUtilStream::OriginStart);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadStreamSimple(nullptr, {}, stream.Get(), false);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->GetName(0), "a");
  EXPECT_EQ(stream->GetPos(), stream->GetSize());
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // With true the read goes back to byte 0 and meets "junk;", which isn't valid text. The handler
  // is needed here, as without one the error would be thrown.
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadStreamSimple(handler.Get(), Str("s"), stream.Get(), true));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxwork.syntax");

  // Writing from the start replaces what the stream began with.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> one = kvx_CUtilRyxWork::ReadText(nullptr, {}, "b = 2;");
  kvx_CUtilPtr<kvx_CUtilMemStream> target(new kvx_CUtilMemStream(std::string("xxxxxx")));
  // Moving to the end first shows that the true passed below decides where the write begins;
  // otherwise the result would start with the x's.
  target->SetPos(0, kvx_CUtilStream::OriginEnd);
  ASSERT_TRUE(kvx_CUtilRyxWork::WriteStream(nullptr, {}, target.Get(), true, 3, one.Get()));
  EXPECT_EQ(target->GetBytes().substr(0, 7), "b = 2;\n");
}

TEST(RyxWork, ReadErrorsNameTheirPlaceInTheInfo) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(std::string("a = 1;\nb = ?;")));
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // Set up on the handler before the read, so that it can be asked for the error afterwards.
  kvx_CUtilSilentMsgEval eval(handler.Get());
  EXPECT_FALSE(
      kvx_CUtilRyxWork::ReadStreamSimple(handler.Get(), Str("scene.ryx"), stream.Get(), false));
  ASSERT_TRUE(eval.WasError());
  kvx_CUtilStrBuf place;
  kvx_CUtilMsg::GetInfoFrom(place, eval.GetErrorMsg().GetInfo().GetChars(), 0);
  // The name passed to the read, then line and column, both counted from 1: the "?" is the fifth
  // character of the second line.
  EXPECT_EQ(place.GetView(), "scene.ryx:2:5");
}

TEST(RyxWork, UnknownFormatsAndNullStreamsAreReported) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, "a = 1;");
  for (const int format : {0, 2, 6, 0x8001, -1}) {
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
    EXPECT_FALSE(
        kvx_CUtilRyxWork::WriteStream(handler.Get(), {}, stream.Get(), false, format, chunk.Get()));
    // The format is rejected before anything is written, so a failed call leaves the stream empty.
    EXPECT_EQ(stream->GetSize(), 0);
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxwork.unknown_format");
    EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
  }
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // Format 3 is accepted elsewhere in these tests, so the null stream is the only thing wrong with
  // this call.
  EXPECT_FALSE(kvx_CUtilRyxWork::WriteStream(handler.Get(), {}, nullptr, false, 3, chunk.Get()));
  EXPECT_FALSE(kvx_CUtilRyxWork::ReadStreamSimple(handler.Get(), {}, nullptr, false));
  ASSERT_EQ(handler->GetRecords().size(), 2u);
  EXPECT_EQ(handler->GetRecords()[1].msg.GetCode(), "util/ryx/util_ryxwork.null_stream");
  EXPECT_THROW(kvx_CUtilRyxWork::WriteStream(nullptr, {}, nullptr, false, 3, chunk.Get()),
               kvx_CUtilMsg);
}

// Two texts of the same data in different layouts, as a tool sees them before and after an
// edit of the text.
const char kBefore[] =
    "name = \"crate\";\n"
    "material {\n"
    "  color = 0.5;\n"
    "  tex {\n"
    "    file = \"a.tga\";\n"
    "  }\n"
    "}\n";
// The expected places below depend on the exact spacing here. The tab counts as one column, which
// puts "color" at 3:2. "tex" and "color" also swap order and the values differ, so a match can't
// rest on position or value.
const char kAfter[] =
    "// edited\n"
    "name = \"crate\";  material { tex { file = \"b.tga\"; }\n"
    "\tcolor = 1; }";

// A stream that takes nothing and says nothing about it.
class RefusingStream : public kvx_CUtilMemStream {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

TEST(RyxWork, AWriteTheStreamRefusesIsReported) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = OneStr("x");
  // One stream serves every format, since a refused write stores nothing that the next round could
  // meet.
  kvx_CUtilPtr<RefusingStream> stream(new RefusingStream);
  for (const int format : kFormats) {
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_FALSE(kvx_CUtilRyxWork::WriteStream(handler.Get(), Str("f"), stream.Get(), true, format,
                                               chunk.Get()))
        << format;
    ASSERT_EQ(handler->GetRecords().size(), 1u) << format;
    EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
    EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxwork.write_failed");
    // Without a handler the failure is thrown, so a caller that does not test the result
    // learns of it too.
    EXPECT_THROW(
        kvx_CUtilRyxWork::WriteStream(nullptr, {}, stream.Get(), true, format, chunk.Get()),
        kvx_CUtilMsg)
        << format;
  }
}

// The info is a place or a slash-separated path in kBefore; expected is the matching place in
// kAfter, or an empty string if there is none.
struct ConvertCase {
  const char* name;
  const char* info;
  const char* expected;
};

class RyxWorkConvert : public testing::TestWithParam<ConvertCase> {};

TEST_P(RyxWorkConvert, FindsTheCorrespondingInfo) {
  const ConvertCase& c = GetParam();
  // The different names "f" and "g" show which chunk an info belongs to, so returning the input
  // unchanged can't pass for a conversion.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> before = kvx_CUtilRyxWork::ReadText(nullptr, Str("f"), kBefore);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> after = kvx_CUtilRyxWork::ReadText(nullptr, Str("g"), kAfter);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), after.Get(), Str(c.info)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, RyxWorkConvert,
                         testing::Values(ConvertCase{"TopField", "f:1:1", "g:2:1"},
                                         ConvertCase{"SubChunk", "f:2:1", "g:2:18"},
                                         ConvertCase{"NestedField", "f:5:5", "g:2:35"},
                                         ConvertCase{"MovedField", "f:3:3", "g:3:2"},
                                         ConvertCase{"ByPath", "material/tex/file", "g:2:35"},
                                         ConvertCase{"ByPathToChunk", "material/tex", "g:2:29"},
                                         ConvertCase{"NoSuchInfo", "f:4:4", ""},
                                         ConvertCase{"InfoOfTheOtherChunk", "g:2:1", ""},
                                         ConvertCase{"NoSuchPath", "material/nope", ""},
                                         ConvertCase{"MalformedPath", "material//tex", ""},
                                         ConvertCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<ConvertCase>& info) {
                           // The name becomes part of the test's name, so googletest needs it to
                           // be unique and made of letters, digits or underscores.
                           return info.param.name;
                         });

TEST(RyxWork, ConvertInfoFailsWithoutBothChunksOrACounterpart) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> before = kvx_CUtilRyxWork::ReadText(nullptr, Str("f"), kBefore);
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(nullptr, before.Get(), Str("f:1:1")), "");
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), nullptr, Str("f:1:1")), "");
  // The counterpart is missing, or has no info because it was not read from text.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> partial =
      kvx_CUtilRyxWork::ReadText(nullptr, Str("g"), "material { color = 1; }");
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), partial.Get(), Str("f:1:1")), "");
  // "material" exists in both texts, so "color" is found at column 12 of the single line even
  // though the top-level "name" is missing.
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), partial.Get(), Str("f:3:3")),
            "g:1:12");
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copy = before->CalcCopy();
  // Clears the place of the first entry, "name", which itself stays in the copy. Working on a copy
  // leaves the places in "before" intact for the last check.
  copy->SetPlace(0, {}, 0, 0);
  EXPECT_EQ(kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), copy.Get(), Str("f:1:1")), "");
  // A copy keeps its infos, so it converts to itself.
  EXPECT_EQ(
      kvx_CUtilRyxWork::ChunkConvertInfo(before.Get(), before->CalcCopy().Get(), Str("f:5:5")),
      "f:5:5");
}
}  // namespace
