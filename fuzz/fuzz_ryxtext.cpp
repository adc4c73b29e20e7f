// The chunk text reader. Properties: any input either reads to a chunk with no report or gives
// null with exactly one error whose first info item names a place inside the text; a chunk
// read writes to the canonical text, which reads back to an equal chunk and writes to itself;
// the ASCII text is 7-bit and reads back equal; the binary form and a copy are equal too; every
// sub-chunk asked for lies under its holder, at its depth, and changes neither the chunk nor its
// text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_textstreampos.h"

namespace {
kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadClean(std::string_view text) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr("w"), text);
  kvx_FuzzCheck(chunk && handler->GetRecords().empty(), "written text did not read back");
  return chunk;
}

// The most lines the text can have wherever lines end: every '\n', '\r', U+2028 and U+2029
// counted as a line end of its own.
long MostLines(std::string_view text) {
  long ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool separator = text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size() &&
                           (text[i + 2] == '\xA8' || text[i + 2] == '\xA9');
    ends += text[i] == '\n' || text[i] == '\r' || separator;
  }
  return 1 + ends;
}

void CheckError(const kvx_CUtilMsgHandler& handler, std::string_view text) {
  kvx_FuzzCheck(handler.GetRecords().size() == 1, "not exactly one report for an error");
  const kvx_CUtilMsgHandler::Record& record = handler.GetRecords()[0];
  kvx_FuzzCheck(record.severity == kvx_UtilSeverityError, "the report is no error");
  kvx_FuzzCheck(record.msg.GetCode().GetView().rfind("util/ryx/util_ryxwork.", 0) == 0,
                "foreign code");
  kvx_CUtilStrBuf place;
  kvx_FuzzCheck(kvx_CUtilMsg::GetInfoFrom(place, record.msg.GetInfo().GetChars(), 0),
                "no context item");
  kvx_CUtilTextStreamPos pos;
  kvx_FuzzCheck(kvx_CUtilTextStreamPos::ParseStd(pos, place.GetStr()),
                "the context names no place");
  kvx_FuzzCheck(pos.line <= MostLines(text) && pos.col <= static_cast<long>(text.size()) + 1,
                "the place lies outside the text");
}

// Asks for every sub-chunk below chunk, at depth, and each of its entries' places.
void AskForSubChunks(const kvx_CUtilRyxChunk& chunk, int depth) {
  for (int i = 0; i < chunk.GetCount(); ++i) {
    kvx_FuzzCheck(chunk.GetLine(i) > 0 && chunk.GetContext(i) == "f", "an entry lost its place");
    const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i);
    if (!sub) continue;
    kvx_FuzzCheck(
        sub->GetParent() == &chunk && sub->CalcDepth() == depth + 1 && chunk.GetChunk(i) == sub,
        "a sub-chunk asked for lies elsewhere");
    AskForSubChunks(*sub, depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr("f"), text);
  if (!chunk) {
    CheckError(*handler, text);
    return 0;
  }
  kvx_FuzzCheck(handler->GetRecords().empty(), "a chunk came with a report");

  std::string canonical;
  kvx_CUtilRyxWork::WriteText(canonical, chunk.Get(), false);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> again = ReadClean(canonical);
  kvx_FuzzCheck(again->IsEqual(*chunk), "the canonical text read back to another chunk");
  std::string rewritten;
  kvx_CUtilRyxWork::WriteText(rewritten, again.Get(), false);
  kvx_FuzzCheck(rewritten == canonical, "the canonical text did not write to itself");

  std::string ascii;
  kvx_CUtilRyxWork::WriteText(ascii, chunk.Get(), true);
  kvx_FuzzCheck(std::all_of(ascii.begin(), ascii.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
                "the ASCII text has a byte above 0x7F");
  kvx_FuzzCheck(ReadClean(ascii)->IsEqual(*chunk), "the ASCII text read back to another chunk");

  std::string binary;
  kvx_CUtilRyxWork::WriteBinary(binary, chunk.Get());
  kvx_CUtilPtr<kvx_CUtilRyxChunk> fromBinary =
      kvx_CUtilRyxWork::ReadBinary(handler.Get(), {}, binary);
  kvx_FuzzCheck(fromBinary && fromBinary->IsEqual(*chunk),
                "the binary form read back to another chunk");
  kvx_FuzzCheck(chunk->CalcCopy()->IsEqual(*chunk), "a copy differs");

  AskForSubChunks(*chunk, 0);
  kvx_FuzzCheck(again->IsEqual(*chunk), "asking for the sub-chunks changed the chunk");
  std::string asked;
  kvx_CUtilRyxWork::WriteText(asked, chunk.Get(), false);
  kvx_FuzzCheck(asked == canonical, "asking for the sub-chunks changed the text");
  return 0;
}
