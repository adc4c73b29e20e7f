// The TGA reader on any bytes, against a reference decoder written here that follows the file
// layout one pixel at a time. Properties: the reader gives a bitmap exactly when the reference
// decodes the file, with the same pixels, and otherwise exactly one error report: the code the
// reference finds when the header alone decides it, and one of the data faults (truncated,
// bad_index, rle_overrun) when the data does, as which of them comes first is the reader's
// choice; the same whether the stream lends all its bytes, a few at a time or none; the
// bottom-first flag turns the rows over; and a bitmap it gives, written plain and run-length
// encoded at 32 bits, reads back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_check.h"
#include "support/test_lendstream.h"
#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_memstream.h"

namespace {
using Pixels = std::vector<std::uint32_t>;

// -- The reference ----------------------------------------------------------------------------

constexpr unsigned kMaxSide = 16384;
static_assert(kvx_CUtilTgaWork::MaxSide == kMaxSide, "the reader's bound is the documented one");

struct Reference {
  std::string code;  // empty for a good file
  bool dataFault = false;
  unsigned width = 0;
  unsigned height = 0;
  Pixels pixels;  // top row first
};

unsigned Le16(const unsigned char* p) {
  return p[0] | p[1] << 8;
}

std::uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
  return r | g << 8 | b << 16 | std::uint32_t(a) << 24;
}

unsigned Widen5(unsigned five) {
  return five << 3 | five >> 2;
}

// A true-colour pixel or map entry: 15 or 16 bits as five bits a channel (16 bits: the top bit
// is alpha when the descriptor counts attribute bits), 24 bits blue, green, red, 32 bits alpha
// too.
std::uint32_t Colour(const unsigned char* p, unsigned bits, bool alphaBit) {
  if (bits == 15 || bits == 16) {
    const unsigned v = Le16(p);
    const unsigned alpha = bits == 16 && alphaBit ? (v & 0x8000 ? 0xFF : 0) : 0xFF;
    return Rgba(Widen5(v >> 10 & 31), Widen5(v >> 5 & 31), Widen5(v & 31), alpha);
  }
  return Rgba(p[2], p[1], p[0], bits == 32 ? p[3] : 0xFF);
}

bool IsColourDepth(unsigned bits) {
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

class ReferenceDecoder {
 public:
  ReferenceDecoder(const unsigned char* data, std::size_t size) : data(data), size(size) {}

  Reference Run() {
    if (size < 18) return Fail("truncated", true);
    const unsigned char* h = data;
    const unsigned idLen = h[0], mapType = h[1], type = h[2], mapFirst = Le16(h + 3),
                   mapCount = Le16(h + 5), mapBits = h[7], width = Le16(h + 12),
                   height = Le16(h + 14), depth = h[16], desc = h[17];
    at = 18;
    mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    const bool trueColour = type == 2 || type == 10;
    alphaBit = (desc & 0x0F) != 0;
    if (!mapped && !grey && !trueColour) return Fail("bad_type", false);
    if (trueColour ? !IsColourDepth(depth) : depth != 8 && depth != 16) {
      return Fail("bad_depth", false);
    }
    if (mapType > 1 || (mapped && (mapType != 1 || mapCount == 0))) return Fail("bad_map", false);
    if (mapped && !IsColourDepth(mapBits)) return Fail("bad_map_entry", false);
    if (width == 0 || height == 0) return Fail("empty", false);
    if (width > kMaxSide || height > kMaxSide) return Fail("too_large", false);

    const unsigned char* p = nullptr;
    if (!Take(idLen, p)) return Fail("truncated", true);
    const unsigned entryBytes = (mapBits + 7) / 8;
    for (unsigned i = 0; mapType == 1 && i < mapCount; ++i) {
      if (!Take(entryBytes, p)) return Fail("truncated", true);
      if (mapped) map.push_back(Colour(p, mapBits, alphaBit));
    }
    first = mapFirst;
    kind = mapped ? 'm' : grey ? 'g' : 'c';
    pixelBits = depth;
    const std::size_t total = std::size_t(width) * height;
    // In file order; grown as the data comes, so that a short file asks for little.
    Pixels inFileOrder;
    while (inFileOrder.size() < total) {
      std::uint32_t pixel = 0;
      if (type < 9) {
        if (!NextPixel(pixel)) return result;
        inFileOrder.push_back(pixel);
        continue;
      }
      if (!Take(1, p)) return Fail("truncated", true);
      const unsigned count = (p[0] & 0x7F) + 1u;
      if (count > total - inFileOrder.size()) return Fail("rle_overrun", true);
      const bool run = p[0] & 0x80;
      for (unsigned k = 0; k < count; ++k) {
        if ((k == 0 || !run) && !NextPixel(pixel)) return result;
        inFileOrder.push_back(pixel);
      }
    }
    result.width = width;
    result.height = height;
    result.pixels.resize(total);
    for (std::size_t i = 0; i < total; ++i) {
      const std::size_t fileRow = i / width, fileCol = i % width;
      const std::size_t y = desc & 0x20 ? fileRow : height - 1 - fileRow;
      const std::size_t x = desc & 0x10 ? width - 1 - fileCol : fileCol;
      result.pixels[y * width + x] = inFileOrder[i];
    }
    return result;
  }

 private:
  Reference Fail(const char* code, bool dataFault) {
    result.code = code;
    result.dataFault = dataFault;
    return result;
  }

  bool Take(std::size_t count, const unsigned char*& p) {
    if (size - at < count) return false;
    p = data + at;
    at += count;
    return true;
  }

  // The next pixel of the data; false, with the fault noted, when there is none.
  bool NextPixel(std::uint32_t& pixel) {
    const unsigned char* p = nullptr;
    if (!Take((pixelBits + 7) / 8, p)) {
      Fail("truncated", true);
      return false;
    }
    if (kind == 'g') {
      pixel = Rgba(p[0], p[0], p[0], pixelBits == 16 ? p[1] : 0xFF);
    } else if (kind == 'c') {
      pixel = Colour(p, pixelBits, alphaBit);
    } else {
      const unsigned index = pixelBits == 8 ? p[0] : Le16(p);
      if (index < first || index - first >= map.size()) {
        Fail("bad_index", true);
        return false;
      }
      pixel = map[index - first];
    }
    return true;
  }

  const unsigned char* data;
  std::size_t size;
  std::size_t at = 0;
  bool mapped = false;
  bool alphaBit = false;
  char kind = 'c';  // colour, grey or mapped
  unsigned pixelBits = 0;
  unsigned first = 0;
  Pixels map;
  Reference result;
};

// -- The reader -------------------------------------------------------------------------------

const std::string kCodePrefix = "util/image/util_tgawork.";

struct Result {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap;
  std::string code;  // without the prefix
  std::string item1;
};

Result ReadChecked(kvx_CUtilStream* stream, bool bottomRowFirst) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  Result result{kvx_CUtilTgaWork::Read(handler.Get(), "fuzz", stream, bottomRowFirst), {}, {}};
  const auto& records = handler->GetRecords();
  if (result.bitmap) {
    kvx_FuzzCheck(records.empty(), "a bitmap came with a report");
    return result;
  }
  kvx_FuzzCheck(records.size() == 1 && records[0].severity == kvx_UtilSeverityError,
                "no bitmap but not exactly one error");
  const std::string_view code = records[0].msg.GetCode().GetView();
  kvx_FuzzCheck(code.substr(0, kCodePrefix.size()) == kCodePrefix, "a foreign code");
  result.code = std::string(code.substr(kCodePrefix.size()));
  kvx_CUtilStrBuf item;
  kvx_FuzzCheck(kvx_CUtilMsg::GetInfoFrom(item, records[0].msg.GetInfo().GetChars(), 0) &&
                    item.GetView() == "fuzz",
                "the context is not the first info item");
  kvx_CUtilMsg::GetInfoFrom(item, records[0].msg.GetInfo().GetChars(), 1);
  result.item1 = std::string(item.GetView());
  return result;
}

Pixels PixelsOf(const kvx_CUtilBitmap& bitmap) {
  const std::uint32_t* p = bitmap.GetPixels();
  return Pixels(p, p + std::size_t(bitmap.GetWidth()) * bitmap.GetHeight());
}

bool RowsTurned(const kvx_CUtilBitmap& a, const kvx_CUtilBitmap& b) {
  const int height = a.GetHeight();
  if (a.GetWidth() != b.GetWidth() || height != b.GetHeight()) return false;
  for (int y = 0; y < height; ++y) {
    const Pixels row(a.GetRow(y), a.GetRow(y) + a.GetWidth());
    if (row != Pixels(b.GetRow(height - 1 - y), b.GetRow(height - 1 - y) + b.GetWidth())) {
      return false;
    }
  }
  return true;
}

bool IsDataFault(const std::string& code) {
  return code == "truncated" || code == "bad_index" || code == "rle_overrun";
}

void CompareWithReference(const Result& read, const Reference& ref, std::size_t size) {
  if (ref.code.empty()) {
    kvx_FuzzCheck(bool(read.bitmap), "the reader refused a file the reference decodes");
    kvx_FuzzCheck(
        read.bitmap->GetWidth() == int(ref.width) && read.bitmap->GetHeight() == int(ref.height),
        "the size differs from the reference's");
    kvx_FuzzCheck(PixelsOf(*read.bitmap) == ref.pixels, "the pixels differ from the reference's");
    return;
  }
  kvx_FuzzCheck(!read.bitmap, "the reader gave a bitmap for a file the reference refuses");
  if (ref.dataFault) {
    kvx_FuzzCheck(IsDataFault(read.code), "a data fault reported as a header fault");
  } else {
    kvx_FuzzCheck(read.code == ref.code, "the header fault differs from the reference's");
  }
  if (read.code == "truncated") {
    kvx_FuzzCheck(read.item1 == std::to_string(size), "truncated names another size");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kvx_CUtilPtr<kvx_CUtilMemStream> lent(new kvx_CUtilMemStream(bytes));
  const Result first = ReadChecked(lent.Get(), false);
  CompareWithReference(first, ReferenceDecoder(data, size).Run(), size);

  kvx_CUtilPtr<kvx_CTestLendStream> plain(new kvx_CTestLendStream(bytes, 0));
  const Result turned = ReadChecked(plain.Get(), true);
  kvx_CUtilPtr<kvx_CTestLendStream> few(new kvx_CTestLendStream(bytes, 5));
  const Result pieces = ReadChecked(few.Get(), false);
  kvx_FuzzCheck(first.code == turned.code && first.code == pieces.code,
                "block reading and lent bytes disagree");
  if (!first.bitmap) return 0;
  kvx_FuzzCheck(RowsTurned(*first.bitmap, *turned.bitmap), "bottom-first rows are not turned over");
  kvx_FuzzCheck(PixelsOf(*first.bitmap) == PixelsOf(*pieces.bitmap),
                "a stream lending a few bytes gives other pixels");

  for (const int type : {2, 10}) {
    kvx_CUtilPtr<kvx_CUtilMemStream> out(new kvx_CUtilMemStream);
    kvx_FuzzCheck(
        kvx_CUtilTgaWork::Write(nullptr, "", out.Get(), *first.bitmap, {type, 32, true, false}),
        "writing failed");
    out->SetPos(0, kvx_CUtilStream::OriginStart);
    const Result again = ReadChecked(out.Get(), false);
    kvx_FuzzCheck(again.bitmap && PixelsOf(*again.bitmap) == PixelsOf(*first.bitmap),
                  "written image differs");
  }
  return 0;
}
