/*
 * Reads TGA images from a stream into bitmaps and writes bitmaps as TGA, plain or run-length
 * coded. Reading goes through Reader::Run: header, checks, image ID, colour map, then the pixels,
 * which Placer puts into the right bitmap rows. CheckHeader must come first, since it sets the
 * converters and the pixel size that the later steps use. Writing checks its arguments, lets
 * Encoder build the pixel and map bytes in memory, then sends out header, map and pixels. Failures
 * go through Report, and the caller gets a null pointer or false.
 */
#include "util/image/util_tgawork.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "util/image/util_tgapixel_p.h"
#include "util/str/util_strutil.h"
#include "util/stream/util_blockreader_p.h"
#include "util/stream/util_blockwriter_p.h"
#include "util/stream/util_rawblock.h"

namespace {
using Kind = kvx_CUtilTgaPixel::Kind;

constexpr std::size_t kHeaderSize = 18;
// The low seven bits of a packet byte hold the length less one, 0 to 127, hence at most 128
// pixels.
constexpr std::uint64_t kMaxPacket = 128;
constexpr unsigned kRightToLeft = 0x10;
constexpr unsigned kTopOrigin = 0x20;
constexpr unsigned kRlePacket = 0x80;

// Adds info ahead of the numbers, so that the first number fills placeholder [1] of text. Callers
// still return a failure value afterwards, for the case that ReportOrThrow comes back.
void Report(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, const char* key,
            const char* text, std::initializer_list<std::int64_t> numbers) {
  kvx_CUtilMsg msg(kvx_CUtilStr("util/image/util_tgawork.") + key, text);
  msg.AddInfo(info);
  for (const std::int64_t number : numbers) msg.AddInfo(kvx_CUtilStrUtil::StrOfIntps(number, 0, 0));
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, msg);
}

bool IsMapped(int type) {
  return type == 1 || type == 9;
}
bool IsGrey(int type) {
  return type == 3 || type == 11;
}
bool IsTrueColour(int type) {
  return type == 2 || type == 10;
}
// Holds only for types that one of the three tests above accepts; 12 would pass here too.
bool IsRle(int type) {
  return type >= 9;
}

// The kind of a true-colour pixel or map entry of that many bits; false for other sizes.
bool ColourKind(int bits, bool alphaBit, Kind& kind) {
  switch (bits) {
    case 15:
      kind = Kind::Rgb15;
      return true;
    case 16:
      kind = alphaBit ? Kind::Rgb16 : Kind::Rgb15;
      return true;
    case 24:
      kind = Kind::Bgr24;
      return true;
    case 32:
      kind = Kind::Bgra32;
      return true;
    default:
      return false;
  }
}

// The kind of a pixel of the image type; false for a depth the type does not have.
bool PixelKind(int type, int depth, bool alphaBit, Kind& kind) {
  if (IsTrueColour(type)) return ColourKind(depth, alphaBit, kind);
  // Whatever is neither true-colour nor grey is taken as mapped from here on, so callers must have
  // checked the type.
  if (depth != 8 && depth != 16) return false;
  if (IsGrey(type)) {
    kind = depth == 8 ? Kind::Grey8 : Kind::GreyAlpha16;
  } else {
    kind = depth == 8 ? Kind::Index8 : Kind::Index16;
  }
  return true;
}

unsigned Le16(const unsigned char* p) {
  return p[0] | p[1] << 8;
}

struct Header {
  unsigned idLen, mapType, imageType, mapFirst, mapCount, mapBits, width, height, depth, desc;

  // p must hold all 18 header bytes. Two-byte fields are put together low byte first, whatever the
  // machine's byte order; bytes 8 to 11 are not used.
  explicit Header(const unsigned char* p)
      : idLen(p[0]),
        mapType(p[1]),
        imageType(p[2]),
        mapFirst(Le16(p + 3)),
        mapCount(Le16(p + 5)),
        mapBits(p[7]),
        width(Le16(p + 12)),
        height(Le16(p + 14)),
        depth(p[16]),
        desc(p[17]) {}

  // The attribute (alpha) bit count says whether the top bit of 16-bit colours is alpha.
  bool AlphaBit() const { return (desc & 0x0F) != 0; }
  // Entry bits are rounded up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
  std::uint64_t MapBytes() const { return mapType == 1 ? mapCount * ((mapBits + 7) / 8) : 0; }
};

// Places pixels in file order: rows in the file's vertical order, each row mirrored when the
// file runs right to left, so that the bitmap gets its rows top (or bottom) first.
class Placer {
 public:
  // Needs a bitmap with at least one row, because RowOf(0) is taken at once.
  Placer(kvx_CUtilBitmap& bitmap, bool topDown, bool rightToLeft)
      : bitmap(bitmap),
        width(static_cast<std::size_t>(bitmap.GetWidth())),
        height(bitmap.GetHeight()),
        topDown(topDown),
        rightToLeft(rightToLeft),
        line(RowOf(0)) {}

  bool IsDone() const { return row == height; }
  // A 4 x 3 image at row 1, x 3 has (3 - 1) * 4 - 3 = 5 pixels left.
  std::uint64_t GetLeft() const { return std::uint64_t(height - row) * width - x; }
  std::size_t GetRoom() const { return width - x; }
  std::uint32_t* GetAt() const { return line + x; }
  // count must not exceed GetRoom(), since the caller has already written that many pixels at
  // GetAt(). A row may arrive in several pieces and is mirrored in place only once it is full.
  // After the last row, line keeps pointing at that row, so callers must stop when IsDone() holds.
  void Advance(std::size_t count) {
    x += count;
    if (x < width) return;
    if (rightToLeft) std::reverse(line, line + width);
    x = 0;
    if (++row < height) line = RowOf(row);
  }

 private:
  // With 3 rows and topDown false, file rows 0, 1 and 2 go to bitmap rows 2, 1 and 0.
  std::uint32_t* RowOf(int fileRow) {
    return bitmap.GetRow(topDown ? fileRow : height - 1 - fileRow);
  }

  kvx_CUtilBitmap& bitmap;
  const std::size_t width;
  const int height;
  const bool topDown;
  const bool rightToLeft;
  int row = 0;
  std::size_t x = 0;
  // Must stay declared after bitmap, height and topDown: its initialiser calls RowOf, which reads
  // them, and members are initialised in the order of declaration.
  std::uint32_t* line;
};

class Reader {
 public:
  Reader(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, kvx_CUtilStream* stream)
      : handler(handler), info(info), in(stream) {}

  kvx_CUtilPtr<kvx_CUtilBitmap> Run(bool bottomRowFirst);

 private:
  bool CheckHeader(const Header& header);
  // Passes over bytes that the image does not use.
  bool Take(std::size_t size) {
    if (!in.Need(size)) return Truncated();
    in.Skip(size);
    return true;
  }
  bool ReadMap(const Header& header);
  bool ReadPlain(Placer& placer);
  bool ReadRle(Placer& placer);
  bool Convert(std::uint32_t* dst, std::size_t count);

  bool Fail(const char* key, const char* text, std::initializer_list<std::int64_t> numbers) {
    Report(handler, info, key, text, numbers);
    return false;
  }
  bool Truncated() {
    return Fail("truncated", "The TGA data ends after [1] bytes, before the image is complete.",
                {static_cast<std::int64_t>(in.GetTotal())});
  }

  kvx_CUtilMsgHandler* handler;
  const kvx_CUtilStr& info;
  kvx_CUtilBlockReader in;
  kvx_CUtilTgaPixel::ConvertFunc convert = nullptr;
  kvx_CUtilTgaPixel::ConvertFunc mapConvert = nullptr;
  std::size_t bytes = 0;  // of one file pixel
  // Owns the entries that map points to, so it has to stay alive while pixels are converted.
  kvx_CUtilRawBlock mapBlock;
  kvx_CUtilTgaPixel::Map map;
};

kvx_CUtilPtr<kvx_CUtilBitmap> Reader::Run(bool bottomRowFirst) {
  if (!in.Need(kHeaderSize)) {
    Truncated();
    return {};
  }
  const Header header(in.GetData());
  in.Skip(kHeaderSize);
  if (!CheckHeader(header) || !Take(header.idLen) || !ReadMap(header)) return {};
  // The new bitmap's pixels are undefined. When reading them fails, the empty return below drops
  // the only reference and so deletes the half-filled bitmap.
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(
      new kvx_CUtilBitmap(static_cast<int>(header.width), static_cast<int>(header.height)));
  const bool topOrigin = (header.desc & kTopOrigin) != 0;
  // File rows go into the bitmap in their own order when the file starts with the row the caller
  // wants first: top origin with bottomRowFirst false, or bottom origin with it true. In the other
  // two cases the rows are turned over.
  Placer placer(*bitmap, topOrigin != bottomRowFirst, (header.desc & kRightToLeft) != 0);
  if (!(IsRle(static_cast<int>(header.imageType)) ? ReadRle(placer) : ReadPlain(placer))) {
    return {};
  }
  return bitmap;
}

bool Reader::CheckHeader(const Header& header) {
  const int type = static_cast<int>(header.imageType);
  // Comes before PixelKind and IsRle, which would give an answer for an unknown type too.
  if (!IsMapped(type) && !IsGrey(type) && !IsTrueColour(type)) {
    return Fail("bad_type", "TGA image type [1] is not supported.", {type});
  }
  Kind kind;
  if (!PixelKind(type, static_cast<int>(header.depth), header.AlphaBit(), kind)) {
    return Fail("bad_depth", "TGA image type [1] cannot have [2] bits per pixel.",
                {type, header.depth});
  }
  // An image that is not mapped may still carry a map, which ReadMap passes over; a mapped one
  // needs at least one entry.
  if (header.mapType > 1 || (IsMapped(type) && (header.mapType != 1 || header.mapCount == 0))) {
    return Fail("bad_map", "TGA image type [1] cannot have colour map type [2] of [3] entries.",
                {type, header.mapType, header.mapCount});
  }
  if (IsMapped(type)) {
    Kind entryKind;
    if (!ColourKind(static_cast<int>(header.mapBits), header.AlphaBit(), entryKind)) {
      return Fail("bad_map_entry", "TGA colour map entries cannot have [1] bits.",
                  {header.mapBits});
    }
    mapConvert = kvx_CUtilTgaPixel::GetConvert(entryKind);
  }
  if (header.width == 0 || header.height == 0) {
    return Fail("empty", "The TGA image is [1] x [2] pixels; an image needs at least one.",
                {header.width, header.height});
  }
  if (header.width > kvx_CUtilTgaWork::MaxSide || header.height > kvx_CUtilTgaWork::MaxSide) {
    return Fail("too_large",
                "The TGA image is [1] x [2] pixels; a texture's side may have at most [3].",
                {header.width, header.height, kvx_CUtilTgaWork::MaxSide});
  }
  // Both sides are 16-bit: no product here can overflow.
  const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
  convert = kvx_CUtilTgaPixel::GetConvert(kind);
  bytes = kvx_CUtilTgaPixel::BytesOf(kind);
  // The least data the pixels can take is checked before the bitmap is allocated, so that a
  // small file cannot ask for a large one.
  const std::uint64_t leastData =
      IsRle(type) ? (pixels + kMaxPacket - 1) / kMaxPacket * (1 + bytes) : pixels * bytes;
  // For 300 pixels of 3 bytes the least is 900 bytes when plain, or 12 when run-length coded: (300
  // + 127) / 128 = 3 packets of 1 + 3 bytes. Coded data that passes can still end too early, so
  // the later steps keep their own checks.
  if (in.GetTotal() < kHeaderSize + header.idLen + header.MapBytes() + leastData) {
    return Truncated();
  }
  return true;
}

bool Reader::ReadMap(const Header& header) {
  const auto mapBytes = static_cast<std::size_t>(header.MapBytes());
  if (!IsMapped(static_cast<int>(header.imageType))) return Take(mapBytes);
  // The whole map is asked for at once, because mapConvert takes all entries in a single call.
  if (!in.Need(mapBytes)) return Truncated();
  mapBlock = kvx_CUtilRawBlock(header.mapCount * sizeof(std::uint32_t));
  // Map entries are direct colours, so the converter ignores its map argument, which is still
  // empty here, and converts every entry.
  mapConvert(in.GetData(), mapBlock.Get<std::uint32_t>(), header.mapCount, map);
  map.entries = mapBlock.Get<std::uint32_t>();
  map.first = header.mapFirst;
  map.count = header.mapCount;
  in.Skip(mapBytes);
  return true;
}

// Converts count pixels at the input into dst, taking them from the input.
bool Reader::Convert(std::uint32_t* dst, std::size_t count) {
  const std::size_t done = convert(in.GetData(), dst, count, map);
  if (done < count) {
    // The converter stopped at pixel done, whose bytes have not been skipped yet. Only the index
    // kinds stop early, so one or two bytes hold the index.
    const unsigned char* bad = in.GetData() + done * bytes;
    return Fail("bad_index", "TGA colour index [1] is outside the colour map.",
                {bytes == 1 ? bad[0] : Le16(bad)});
  }
  in.Skip(count * bytes);
  return true;
}

bool Reader::ReadPlain(Placer& placer) {
  while (!placer.IsDone()) {
    if (!in.Need(bytes)) return Truncated();
    // Takes as many whole pixels as both the row and the data at hand allow: with room for 5, 10
    // bytes available and 3 bytes per pixel, that is 3. The odd byte stays for the next round.
    const std::size_t count = std::min(placer.GetRoom(), in.GetAvail() / bytes);
    if (!Convert(placer.GetAt(), count)) return false;
    placer.Advance(count);
  }
  return true;
}

bool Reader::ReadRle(Placer& placer) {
  while (!placer.IsDone()) {
    // Every packet holds at least one pixel.
    if (!in.Need(1 + bytes)) return Truncated();
    // 0x83 stands for 4 pixels that share one stored value, 0x03 for 4 pixels stored one after the
    // other.
    const unsigned packet = in.GetData()[0];
    std::size_t count = (packet & 0x7F) + 1;
    // Checked before anything is written, as Placer has no row to give behind the last one. The
    // end of a row does not limit a packet, only the end of the image does.
    if (count > placer.GetLeft()) {
      return Fail("rle_overrun", "A TGA packet of [1] pixels goes past the end of the image.",
                  {static_cast<std::int64_t>(count)});
    }
    // The check above covered this byte and one pixel, so a run's pixel can be converted without
    // asking for more.
    in.Skip(1);
    if (packet & kRlePacket) {
      std::uint32_t pixel;
      if (!Convert(&pixel, 1)) return false;
      // With rows of 8 and room for 4, a run of 10 is filled as 4 and then 6.
      while (count) {
        const std::size_t part = std::min(count, placer.GetRoom());
        std::fill_n(placer.GetAt(), part, pixel);
        placer.Advance(part);
        count -= part;
      }
      continue;
    }
    // Stored pixels can go past both the row and the data at hand, so each part is limited by both
    // and new data is asked for before each part.
    while (count) {
      if (!in.Need(bytes)) return Truncated();
      const std::size_t part = std::min({count, placer.GetRoom(), in.GetAvail() / bytes});
      if (!Convert(placer.GetAt(), part)) return false;
      placer.Advance(part);
      count -= part;
    }
  }
  return true;
}

// The file bytes of every pixel in file order, and the colour map when there is one.
class Encoder {
 public:
  Encoder(const kvx_CUtilBitmap& bitmap, const kvx_CUtilTgaWork::WriteFormat& format, Kind kind)
      : bitmap(bitmap), format(format), kind(kind) {}

  // False when a colour map would need more than 65536 entries.
  bool Run();

  const std::vector<unsigned char>& GetPixels() const { return pixels; }
  const std::vector<unsigned char>& GetMap() const { return mapBytes; }
  std::size_t GetMapCount() const { return mapIndex.size(); }
  std::size_t GetPixelBytes() const { return pixelBytes; }

 private:
  std::uint32_t PixelAt(std::size_t fileRow, std::size_t fileCol) const;
  bool EncodeMapped();

  const kvx_CUtilBitmap& bitmap;
  const kvx_CUtilTgaWork::WriteFormat& format;
  const Kind kind;  // of the pixel, or of the map entry when mapped
  std::size_t pixelBytes = 0;
  std::vector<unsigned char> pixels;
  std::vector<unsigned char> mapBytes;
  std::unordered_map<std::uint32_t, std::uint32_t> mapIndex;
};

// Finds the bitmap pixel for a place in the file. In a 4 x 3 bitmap, file row 0 is bitmap row 2
// without topOrigin, and file column 0 is column 3 with rightToLeft.
std::uint32_t Encoder::PixelAt(std::size_t fileRow, std::size_t fileCol) const {
  const auto width = static_cast<std::size_t>(bitmap.GetWidth());
  const auto height = static_cast<std::size_t>(bitmap.GetHeight());
  const std::size_t y = format.topOrigin ? fileRow : height - 1 - fileRow;
  const std::size_t x = format.rightToLeft ? width - 1 - fileCol : fileCol;
  return bitmap.GetPixels()[y * width + x];
}

bool Encoder::Run() {
  const auto width = static_cast<std::size_t>(bitmap.GetWidth());
  const auto height = static_cast<std::size_t>(bitmap.GetHeight());
  if (IsMapped(format.imageType)) return EncodeMapped();
  pixelBytes = kvx_CUtilTgaPixel::BytesOf(kind);
  pixels.resize(width * height * pixelBytes);
  unsigned char* out = pixels.data();
  for (std::size_t row = 0; row < height; ++row) {
    for (std::size_t col = 0; col < width; ++col, out += pixelBytes) {
      kvx_CUtilTgaPixel::Encode(kind, PixelAt(row, col), out);
    }
  }
  return true;
}

// Collects the map and one index per pixel first and writes the index bytes only afterwards,
// because their size depends on the final number of entries.
bool Encoder::EncodeMapped() {
  const auto width = static_cast<std::size_t>(bitmap.GetWidth());
  const auto height = static_cast<std::size_t>(bitmap.GetHeight());
  const std::size_t entryBytes = kvx_CUtilTgaPixel::BytesOf(kind);
  std::vector<std::uint32_t> indices(width * height);
  for (std::size_t row = 0, i = 0; row < height; ++row) {
    for (std::size_t col = 0; col < width; ++col, ++i) {
      unsigned char entry[4] = {};
      kvx_CUtilTgaPixel::Encode(kind, PixelAt(row, col), entry);
      // The key is the encoded entry, not the pixel, so colours that the file cannot tell apart
      // share one entry: with 15 bits, reds 248 and 255 both become 31. Bytes that the kind does
      // not use stay 0 and do not affect the comparison.
      const std::uint32_t key =
          entry[0] | entry[1] << 8 | entry[2] << 16 | std::uint32_t(entry[3]) << 24;
      // size() is read before the insertion, so new entries are numbered 0, 1, 2 and so on, in the
      // order in which mapBytes grows. For a known key nothing is inserted and the existing number
      // comes back.
      const auto found = mapIndex.emplace(key, static_cast<std::uint32_t>(mapIndex.size()));
      if (found.second) {
        if (mapIndex.size() > 65536) return false;
        mapBytes.insert(mapBytes.end(), entry, entry + entryBytes);
      }
      indices[i] = found.first->second;
    }
  }
  // 256 entries have indices 0 to 255, which still fit one byte; from 257 entries on, every index
  // takes two, low byte first.
  pixelBytes = mapIndex.size() <= 256 ? 1 : 2;
  pixels.resize(indices.size() * pixelBytes);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    pixels[i * pixelBytes] = static_cast<unsigned char>(indices[i]);
    if (pixelBytes == 2) pixels[i * 2 + 1] = static_cast<unsigned char>(indices[i] >> 8);
  }
  return true;
}

// Run-length packets over the whole pixel sequence; a packet may run on into the next row.
void PutRle(kvx_CUtilBlockWriter& out, const unsigned char* pixels, std::size_t count,
            std::size_t bytes) {
  // Compares encoded bytes, so pixels that differ only in what the format drops count as equal.
  const auto same = [pixels, bytes](std::size_t a, std::size_t b) {
    return std::equal(pixels + a * bytes, pixels + (a + 1) * bytes, pixels + b * bytes);
  };
  std::size_t i = 0;
  while (i < count) {
    // With one-byte pixels, A B B C becomes 00 A, 81 B, 00 C: two equal pixels are enough for a
    // run.
    std::size_t run = 1;
    while (i + run < count && run < kMaxPacket && same(i, i + run)) ++run;
    if (run > 1) {
      out.Put(static_cast<unsigned char>(kRlePacket | (run - 1)));
      out.PutBytes(pixels + i * bytes, bytes);
      i += run;
      continue;
    }
    // Gathers pixels up to the next pair of equal ones, which then starts a run of its own. The
    // last pixel has no successor to compare with and is always let in if the packet has room.
    std::size_t end = i + 1;
    while (end < count && end - i < kMaxPacket && !(end + 1 < count && same(end, end + 1))) ++end;
    out.Put(static_cast<unsigned char>(end - i - 1));
    out.PutBytes(pixels + i * bytes, (end - i) * bytes);
    i = end;
  }
}

void PutLe16(unsigned char* p, std::size_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}
}  // namespace

kvx_CUtilPtr<kvx_CUtilBitmap> kvx_CUtilTgaWork::Read(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& info,
                                                     kvx_CUtilStream* stream, bool bottomRowFirst) {
  if (!stream) {
    Report(handler, info, "no_stream", "There is no stream to read a TGA image from.", {});
    return {};
  }
  Reader reader(handler, info, stream);
  return reader.Run(bottomRowFirst);
}

// All checks and the whole encoding come before the first byte is handed to the writer, so a
// refusal here puts nothing into the stream.
bool kvx_CUtilTgaWork::Write(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                             kvx_CUtilStream* stream, const kvx_CUtilBitmap& bitmap,
                             const WriteFormat& format) {
  const int type = format.imageType;
  const int bits = format.bitsPerPixel;
  Kind kind;
  // For a mapped type, bits is the size of a map entry; the index size follows from the number of
  // entries. The type is tested before PixelKind, which would take an unknown one for mapped.
  const bool known =
      IsMapped(type) ? ColourKind(bits, true, kind)
                     : (IsGrey(type) || IsTrueColour(type)) && PixelKind(type, bits, true, kind);
  if (!known) {
    Report(handler, info, "cannot_write_format",
           "TGA image type [1] cannot be written with [2] bits.", {type, bits});
    return false;
  }
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  // Both sides are stored in 16-bit header fields, hence the limit of 65535.
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) {
    Report(handler, info, "cannot_write_size", "A TGA image cannot be [1] x [2] pixels.",
           {width, height});
    return false;
  }
  if (!stream) {
    Report(handler, info, "no_stream", "There is no stream to write a TGA image to.", {});
    return false;
  }
  Encoder encoder(bitmap, format, kind);
  if (!encoder.Run()) {
    Report(handler, info, "too_many_colours",
           "The image has more than [1] colours, too many for a TGA colour map.", {65536});
    return false;
  }
  const bool alpha = kind == Kind::Bgra32 || kind == Kind::GreyAlpha16 || kind == Kind::Rgb16;
  // Fields not set below stay 0: no image ID, and a first map index of 0, which matches the
  // numbering in EncodeMapped.
  unsigned char header[kHeaderSize] = {};
  header[1] = IsMapped(type) ? 1 : 0;
  header[2] = static_cast<unsigned char>(type);
  PutLe16(header + 5, encoder.GetMapCount());
  header[7] = static_cast<unsigned char>(IsMapped(type) ? bits : 0);
  PutLe16(header + 12, static_cast<std::size_t>(width));
  PutLe16(header + 14, static_cast<std::size_t>(height));
  // The depth of a mapped image is that of its indices, 8 or 16.
  header[16] = static_cast<unsigned char>(IsMapped(type) ? encoder.GetPixelBytes() * 8 : bits);
  // The low four bits give the number of alpha bits, so Bgra32 with topOrigin alone gives 8 | 0x20
  // = 0x28. Header::AlphaBit reads them back: without the 1 for Rgb16, a reader here would take
  // the pixels as Rgb15 and lose their alpha.
  header[17] = static_cast<unsigned char>((alpha ? (kind == Kind::Rgb16 ? 1 : 8) : 0) |
                                          (format.topOrigin ? kTopOrigin : 0) |
                                          (format.rightToLeft ? kRightToLeft : 0));
  kvx_CUtilBlockWriter out(stream);
  out.PutBytes(header, kHeaderSize);
  out.PutBytes(encoder.GetMap().data(), encoder.GetMap().size());
  const std::vector<unsigned char>& pixels = encoder.GetPixels();
  if (IsRle(type)) {
    PutRle(out, pixels.data(), pixels.size() / encoder.GetPixelBytes(), encoder.GetPixelBytes());
  } else {
    out.PutBytes(pixels.data(), pixels.size());
  }
  // The Put calls above are not checked one by one; the result comes from Flush alone.
  return out.Flush();
}
