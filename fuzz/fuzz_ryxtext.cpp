// The chunk text reader. Properties: any input either reads to a chunk with no report or gives
// null with exactly one error whose first info item names a place inside the text; a chunk
// read writes to the canonical text, which reads back to an equal chunk and writes to itself;
// the ASCII text is 7-bit and reads back equal; the binary form and a copy are equal too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_textstreampos.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_ryxtext: %s\n", what);
  std::abort();
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadClean(std::string_view text) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(handler.Get(), kvx_CUtilStr("w"), text);
  Check(chunk && handler->GetRecords().empty(), "written text did not read back");
  return chunk;
}

void CheckError(const kvx_CUtilMsgHandler& handler, std::string_view text) {
  Check(handler.GetRecords().size() == 1, "not exactly one report for an error");
  const kvx_CUtilMsgHandler::Record& record = handler.GetRecords()[0];
  Check(record.severity == kvx_UtilSeverityError, "the report is no error");
  Check(record.msg.GetCode().GetView().rfind("util/ryx/util_ryxwork.", 0) == 0, "foreign code");
  kvx_CUtilStrBuf place;
  Check(kvx_CUtilMsg::GetInfoFrom(place, record.msg.GetInfo().GetChars(), 0), "no context item");
  kvx_CUtilTextStreamPos pos;
  Check(kvx_CUtilTextStreamPos::ParseStd(pos, place.GetStr()), "the context names no place");
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  Check(pos.line <= lines && pos.col <= static_cast<long>(text.size()) + 1,
        "the place lies outside the text");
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
  Check(handler->GetRecords().empty(), "a chunk came with a report");

  std::string canonical;
  kvx_CUtilRyxWork::WriteText(canonical, chunk.Get(), false);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> again = ReadClean(canonical);
  Check(again->IsEqual(*chunk), "the canonical text read back to another chunk");
  std::string rewritten;
  kvx_CUtilRyxWork::WriteText(rewritten, again.Get(), false);
  Check(rewritten == canonical, "the canonical text did not write to itself");

  std::string ascii;
  kvx_CUtilRyxWork::WriteText(ascii, chunk.Get(), true);
  Check(std::all_of(ascii.begin(), ascii.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
        "the ASCII text has a byte above 0x7F");
  Check(ReadClean(ascii)->IsEqual(*chunk), "the ASCII text read back to another chunk");

  std::string binary;
  kvx_CUtilRyxWork::WriteBinary(binary, chunk.Get());
  kvx_CUtilPtr<kvx_CUtilRyxChunk> fromBinary =
      kvx_CUtilRyxWork::ReadBinary(handler.Get(), {}, binary);
  Check(fromBinary && fromBinary->IsEqual(*chunk), "the binary form read back to another chunk");
  Check(chunk->CalcCopy()->IsEqual(*chunk), "a copy differs");
  return 0;
}
