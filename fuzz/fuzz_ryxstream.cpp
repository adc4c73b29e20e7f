// kvx_CUtilRyxWork::ReadStream, the way tools open chunk files: format detection, then the reader
// of that format. Properties: the format found is the one the bytes announce (the binary magic,
// a UTF-16 BOM, otherwise UTF-8); a chunk comes with no report, a refusal with exactly one error
// whose first info item is the context alone (binary) or a place after it (text); the result is
// the same whether the stream lends all its bytes from its start, lends none and is taken back
// to its start, or lends a few at a time from the middle; and a chunk read, written back in the
// format found and in every other, reads again to an equal chunk, the same format found, and a
// binary file writes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "support/test_lendstream.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_textstreampos.h"

namespace {
const kvx_CUtilStr kInfo("f");

int AnnouncedFormat(std::string_view bytes) {
  if (bytes.substr(0, 4) == "\x89RYX") return kvx_UtilFormatBinary;
  if (bytes.substr(0, 2) == "\xFE\xFF") return kvx_UtilFormatUtf16Be;
  if (bytes.substr(0, 2) == "\xFF\xFE") return kvx_UtilFormatUtf16Le;
  return kvx_UtilFormatUtf8;
}

struct Outcome {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  int format = 0;
  std::string code;
  std::string info;  // of the report
};

Outcome Read(kvx_CUtilStream* stream, bool fromStart) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  Outcome outcome;
  outcome.format = -1;
  outcome.chunk =
      kvx_CUtilRyxWork::ReadStream(handler.Get(), kInfo, stream, fromStart, outcome.format);
  const auto& records = handler->GetRecords();
  if (outcome.chunk) {
    kvx_FuzzCheck(records.empty(), "a chunk came with a report");
    return outcome;
  }
  kvx_FuzzCheck(records.size() == 1 && records[0].severity == kvx_UtilSeverityError,
                "no chunk but not exactly one error");
  outcome.code = std::string(records[0].msg.GetCode().GetView());
  kvx_FuzzCheck(outcome.code.rfind("util/ryx/util_ryxwork.", 0) == 0, "a foreign code");
  outcome.info = std::string(records[0].msg.GetInfo().GetView());
  kvx_CUtilStrBuf context;
  kvx_FuzzCheck(kvx_CUtilMsg::GetInfoFrom(context, records[0].msg.GetInfo().GetChars(), 0),
                "no context item");
  if (outcome.format == kvx_UtilFormatBinary) {
    kvx_FuzzCheck(context.GetView() == kInfo.GetView(), "a binary report names a place");
  } else {
    kvx_CUtilTextStreamPos pos;
    kvx_FuzzCheck(context.GetView().rfind("f:", 0) == 0 &&
                      kvx_CUtilTextStreamPos::ParseStd(pos, context.GetStr()),
                  "a text report names no place after its context");
  }
  return outcome;
}

void ExpectSame(const Outcome& a, const Outcome& b, const char* what) {
  kvx_FuzzCheck(a.format == b.format && a.code == b.code && a.info == b.info, what);
  kvx_FuzzCheck(!a.chunk == !b.chunk && (!a.chunk || a.chunk->IsEqual(*b.chunk)), what);
}

// The format ReadStream finds in what WriteStream wrote in format.
int FoundFormatOf(int format) {
  return format == kvx_UtilFormatAscii ? kvx_UtilFormatUtf8 : format;
}

std::string Written(kvx_CUtilRyxChunk* chunk, int format) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  kvx_FuzzCheck(
      kvx_CUtilRyxWork::WriteStream(handler.Get(), kInfo, stream.Get(), false, format, chunk) &&
          handler->GetRecords().empty(),
      "writing reported something");
  return stream->GetBytes();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kvx_CUtilPtr<kvx_CUtilMemStream> lent(new kvx_CUtilMemStream(bytes));
  const Outcome first = Read(lent.Get(), false);
  kvx_FuzzCheck(first.format == AnnouncedFormat(bytes), "the format found is not the announced");

  kvx_CUtilPtr<kvx_CTestLendStream> plain(new kvx_CTestLendStream(bytes, 0));
  plain->SetPos(0, kvx_CUtilStream::OriginEnd);
  ExpectSame(first, Read(plain.Get(), true), "reading from the start after a seek differs");
  // Bytes ahead of the position, which a reader that went to the start would take as binary.
  const std::string before("\x89RYX\x01{", 6);
  kvx_CUtilPtr<kvx_CTestLendStream> few(new kvx_CTestLendStream(before + bytes, 7));
  few->SetPos(static_cast<std::int64_t>(before.size()), kvx_CUtilStream::OriginStart);
  ExpectSame(first, Read(few.Get(), false),
             "reading from the middle a few bytes at a time differs");
  if (!first.chunk) return 0;

  for (const int format :
       {first.format, int(kvx_UtilFormatAscii), int(kvx_UtilFormatUtf8), int(kvx_UtilFormatUtf16Be),
        int(kvx_UtilFormatUtf16Le), int(kvx_UtilFormatBinary)}) {
    const std::string written = Written(first.chunk.Get(), format);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(written));
    const Outcome again = Read(stream.Get(), true);
    kvx_FuzzCheck(again.chunk && again.chunk->IsEqual(*first.chunk),
                  "the chunk written back read to another chunk");
    kvx_FuzzCheck(again.format == FoundFormatOf(format), "the format written is not found");
    kvx_FuzzCheck(Written(again.chunk.Get(), format) == written,
                  "the chunk read back wrote other bytes");
  }
  if (first.format == kvx_UtilFormatBinary) {
    kvx_FuzzCheck(Written(first.chunk.Get(), first.format) == bytes,
                  "a binary file wrote back to other bytes");
  }
  return 0;
}
