// The TGA reader on any bytes. Properties: it gives a bitmap or exactly one error report,
// never both and never neither; the same whether the stream lends its bytes or is read in
// blocks; the bottom-first flag turns the rows over; and a bitmap it gives, written plain and
// run-length encoded at 32 bits, reads back to the same pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_memstream.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_tga: %s\n", what);
  std::abort();
}

// Lends nothing, as a stream without a store, so that the reader takes its blocks through Read.
class kvx_CFuzzPlainStream : public kvx_CUtilMemStream {
 public:
  using kvx_CUtilMemStream::kvx_CUtilMemStream;
  std::size_t ReadView(const void*& data, std::size_t maxSize) override {
    return kvx_CUtilStream::ReadView(data, maxSize);
  }
};

struct Result {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap;
  std::string code;
};

Result ReadChecked(kvx_CUtilStream* stream, bool bottomRowFirst) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  Result result{kvx_CUtilTgaWork::Read(handler.Get(), "fuzz", stream, bottomRowFirst), {}};
  const auto& records = handler->GetRecords();
  if (result.bitmap) {
    Check(records.empty(), "a bitmap came with a report");
    Check(result.bitmap->GetWidth() >= 1 && result.bitmap->GetWidth() <= 0xFFFF &&
              result.bitmap->GetHeight() >= 1 && result.bitmap->GetHeight() <= 0xFFFF,
          "impossible size");
  } else {
    Check(records.size() == 1 && records[0].severity == kvx_UtilSeverityError,
          "no bitmap but not exactly one error");
    result.code = std::string(records[0].msg.GetCode().GetView());
  }
  return result;
}

bool SamePixels(const kvx_CUtilBitmap& a, const kvx_CUtilBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  const std::size_t count = std::size_t(a.GetWidth()) * a.GetHeight();
  return std::equal(a.GetPixels(), a.GetPixels() + count, b.GetPixels());
}

bool RowsTurned(const kvx_CUtilBitmap& a, const kvx_CUtilBitmap& b) {
  const int height = a.GetHeight();
  for (int y = 0; y < height; ++y) {
    if (!std::equal(a.GetRow(y), a.GetRow(y) + a.GetWidth(), b.GetRow(height - 1 - y))) {
      return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kvx_CUtilPtr<kvx_CUtilMemStream> lent(new kvx_CUtilMemStream(bytes));
  const Result first = ReadChecked(lent.Get(), false);
  kvx_CUtilPtr<kvx_CFuzzPlainStream> plain(new kvx_CFuzzPlainStream(bytes));
  const Result second = ReadChecked(plain.Get(), true);
  Check(first.code == second.code, "block reading and lent bytes disagree");
  if (!first.bitmap) return 0;
  Check(RowsTurned(*first.bitmap, *second.bitmap), "bottom-first rows are not turned over");

  for (const int type : {2, 10}) {
    kvx_CUtilPtr<kvx_CUtilMemStream> out(new kvx_CUtilMemStream);
    Check(kvx_CUtilTgaWork::Write(nullptr, "", out.Get(), *first.bitmap, {type, 32, true, false}),
          "writing failed");
    out->SetPos(0, kvx_CUtilStream::OriginStart);
    const Result again = ReadChecked(out.Get(), false);
    Check(again.bitmap && SamePixels(*first.bitmap, *again.bitmap), "written image differs");
  }
  return 0;
}
