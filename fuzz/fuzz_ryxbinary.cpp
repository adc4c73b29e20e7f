// The binary chunk reader. Properties: any input either reads to a chunk with no report or
// gives null with exactly one error; the reader takes only the shortest form, so a chunk read
// writes back to the very same bytes; it also survives the text form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadBinary(handler.Get(), kvx_CUtilStr("f"), bytes);
  if (!chunk) {
    kvx_FuzzCheck(handler->GetRecords().size() == 1, "not exactly one report for an error");
    kvx_FuzzCheck(handler->GetRecords()[0].severity == kvx_UtilSeverityError,
                  "the report is no error");
    return 0;
  }
  kvx_FuzzCheck(handler->GetRecords().empty(), "a chunk came with a report");
  kvx_FuzzCheck(kvx_CUtilRyxWork::IsBinary(bytes), "a chunk from bytes without the magic");

  std::string written;
  kvx_CUtilRyxWork::WriteBinary(written, chunk.Get());
  kvx_FuzzCheck(written == bytes, "the chunk wrote back to other bytes");

  std::string text;
  kvx_CUtilRyxWork::WriteText(text, chunk.Get(), false);
  kvx_CUtilPtr<kvx_CUtilRyxChunk> fromText = kvx_CUtilRyxWork::ReadText(handler.Get(), {}, text);
  kvx_FuzzCheck(fromText && handler->GetRecords().empty(), "the text form did not read back");
  kvx_FuzzCheck(fromText->IsEqual(*chunk), "the text form read back to another chunk");
  return 0;
}
