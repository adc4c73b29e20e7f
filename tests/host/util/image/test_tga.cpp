// TGA reading and writing. Files are laid out here byte by byte, independently of the
// library's writer, for every image type, depth and origin; then the writer's output is read
// back; then every way a file can be cut short or lie about itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_memstream.h"

namespace {
using Pixels = std::vector<std::uint32_t>;

// Packs a pixel the way the bitmap holds it, with red in the lowest byte and alpha in the highest.
// P(1, 2, 3) is 0xFF030201, since alpha is opaque unless given. Each part must fit in eight bits,
// because nothing is masked here and a larger value would spill into its neighbour.
std::uint32_t P(unsigned r, unsigned g, unsigned b, unsigned a = 0xFF) {
  return r | g << 8 | b << 16 | std::uint32_t(a) << 24;
}
unsigned R(std::uint32_t p) {
  return p & 0xFF;
}
unsigned G(std::uint32_t p) {
  return p >> 8 & 0xFF;
}
unsigned B(std::uint32_t p) {
  return p >> 16 & 0xFF;
}
// Needs no mask, unlike the other three, because the shift leaves just the top eight bits.
unsigned A(std::uint32_t p) {
  return p >> 24;
}
// Spreads five bits over eight by repeating the top three bits at the bottom, so that 0 stays 0
// and 31 becomes 255. For example 16 gives 128 | 4 = 132 and 1 gives 8. Shifting the result right
// by 3 gives the five bits back, which ColourBytes relies on.
unsigned Widen5(unsigned c) {
  return c << 3 | c >> 2;
}

// Lends exactly its bytes from a block of exactly their size, so that AddressSanitizer sees
// any read past them; or lends nothing, so that readers go through Read and their own blocks.
class kvx_CTestExactStream : public kvx_CUtilStream {
 public:
  // Copies the bytes into the heap block, so the stream does not depend on the string after
  // construction. An empty string gives a block of no bytes, which the cuts to size 0 use.
  kvx_CTestExactStream(const std::string& bytes, bool lend)
      : size(bytes.size()), block(new char[bytes.size()]), lend(lend) {
    std::memcpy(block.get(), bytes.data(), size);
  }
  std::size_t Read(void* dst, std::size_t want) override {
    // Near the end this gives fewer bytes than wanted, and 0 once pos reaches size. The
    // subtraction is unsigned, so pos must not go past size, or the bound would wrap to a huge
    // number.
    const std::size_t count = std::min(want, size - pos);
    std::memcpy(dst, block.get() + pos, count);
    pos += count;
    return count;
  }
  std::size_t ReadView(const void*& data, std::size_t maxSize) override {
    // Falls back to the base class's way of giving a view, so the lend flag alone decides which of
    // the two paths a test exercises with the same bytes.
    if (!lend) return kvx_CUtilStream::ReadView(data, maxSize);
    const std::size_t count = std::min(maxSize, size - pos);
    // The view points into the block itself and is valid only as long as this stream lives. At the
    // end of the data the count is 0 and the pointer stands one past the last byte, so it must not
    // be read.
    data = block.get() + pos;
    pos += count;
    return count;
  }
  bool Write(const void*, std::size_t) override { return false; }
  // Takes the offset as counted from the start, whatever the second argument says, and does not
  // check it against the size.
  void SetPos(std::int64_t offset, int) override { pos = static_cast<std::size_t>(offset); }
  std::int64_t GetPos() const override { return static_cast<std::int64_t>(pos); }
  std::int64_t GetSize() const override { return static_cast<std::int64_t>(size); }

 private:
  std::size_t size;
  std::size_t pos = 0;
  std::unique_ptr<char[]> block;
  bool lend;
};

// What one read left behind: the bitmap, null if the file was refused, and the handler's reports,
// kept here because the handler itself is local to ReadTga.
struct ReadResult {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap;
  std::vector<kvx_CUtilMsgHandler::Record> records;
};

// Reads the bytes through a fresh stream and with a handler of its own, so a refusal comes back as
// a record and a null bitmap instead of an exception, and reports of earlier reads cannot mix in.
// The name "pic.tga" is what ExpectRefused later looks for as the first info item.
ReadResult ReadTga(const std::string& bytes, bool lend = true, bool bottomRowFirst = false) {
  kvx_CUtilPtr<kvx_CTestExactStream> stream(new kvx_CTestExactStream(bytes, lend));
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  ReadResult result;
  result.bitmap = kvx_CUtilTgaWork::Read(handler.Get(), "pic.tga", stream.Get(), bottomRowFirst);
  result.records = handler->GetRecords();
  return result;
}

Pixels PixelsOf(const kvx_CUtilBitmap& bitmap) {
  const std::uint32_t* p = bitmap.GetPixels();
  // Takes the pixels as one block of width times height with no padding between rows. The width is
  // widened before the multiplication so that the product is not computed in int.
  return Pixels(p, p + std::size_t(bitmap.GetWidth()) * bitmap.GetHeight());
}

// Compares a successful read with the expected size and pixels, given in the bitmap's own row
// order. The first check has to stop the helper, since the rest dereferences the bitmap, and it
// prints the first report's text to show why the file was refused. It ends only this helper, so
// the calling test goes on.
void ExpectImage(const ReadResult& result, int width, int height, const Pixels& pixels) {
  ASSERT_TRUE(result.bitmap) << (result.records.empty()
                                     ? std::string("no report")
                                     : std::string(result.records[0].msg.CalcStdText().GetView()));
  EXPECT_TRUE(result.records.empty());
  EXPECT_EQ(result.bitmap->GetWidth(), width);
  EXPECT_EQ(result.bitmap->GetHeight(), height);
  EXPECT_EQ(PixelsOf(*result.bitmap), pixels);
}

// Takes one item out of a message's info by its position. Item 0 is the file name passed to the
// reader or writer; the later ones depend on the code, such as the file's size for "truncated" or
// width, height and bound for "too_large".
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

// One severity-2 report with the given key and the info as its context, and no bitmap.
void ExpectRefused(const ReadResult& result, const std::string& key) {
  EXPECT_FALSE(result.bitmap);
  // A fatal check leaves this helper but not its caller, so tests that look at records[0]
  // afterwards check for an empty list themselves.
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].severity, kvx_UtilSeverityError);
  EXPECT_EQ(std::string(result.records[0].msg.GetCode().GetView()),
            "util/image/util_tgawork." + key);
  EXPECT_EQ(InfoItem(result.records[0].msg, 0), "pic.tga");
}

// Low byte first, as TGA stores its numbers: 0x4210 becomes 0x10, 0x42. Bits above the sixteenth
// are dropped, so a value over 65535 would wrap silently.
std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The fields of a TGA header that the tests vary. It is filled either in one go through the
// constructor, in the order type, depth, size, descriptor, map, ID, or field by field from the
// defaults, as ComposeFile does. No combination is refused, so that broken headers can be built
// too.
struct Header {
  Header() = default;
  Header(int type, int depth, unsigned width = 1, unsigned height = 1, int desc = 0,
         int mapType = 0, unsigned mapFirst = 0, unsigned mapCount = 0, int mapBits = 0,
         std::string id = "")
      : type(type),
        depth(depth),
        width(width),
        height(height),
        desc(desc),
        mapType(mapType),
        mapFirst(mapFirst),
        mapCount(mapCount),
        mapBits(mapBits),
        id(std::move(id)) {}

  int type = 2;
  int depth = 32;
  unsigned width = 1;
  unsigned height = 1;
  // The descriptor byte: 0x20 means the top row comes first, 0x10 that rows run right to left, and
  // the low four bits count the alpha bits of a pixel or map entry, so 0x28 is top-left with eight
  // alpha bits.
  int desc = 0;
  int mapType = 0;
  unsigned mapFirst = 0;
  unsigned mapCount = 0;
  int mapBits = 0;
  std::string id;

  // Lays out the fixed 18 bytes in file order and then the ID, whose length is the first byte and
  // so must be at most 255. The colour map and the pixels are for the caller to append. The two
  // zero words before the width are the image's x and y position.
  std::string Bytes() const {
    std::string out;
    out += static_cast<char>(id.size());
    out += static_cast<char>(mapType);
    out += static_cast<char>(type);
    out += Le16(mapFirst) + Le16(mapCount);
    out += static_cast<char>(mapBits);
    out += Le16(0) + Le16(0) + Le16(width) + Le16(height);
    out += static_cast<char>(depth);
    out += static_cast<char>(desc);
    return out + id;
  }
};

// Takes ints so that values above 127 can be written without a cast each. The string keeps its
// length apart from its content, so zero bytes stay in it.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

// One file written out by hand with the pixels it must give. The name appears in the failure
// trace.
struct LaidCase {
  const char* name;
  Header header;
  std::string body;  // colour map and pixel data
  Pixels pixels;     // top row first
};

// In the first case the descriptor is 0, so 9, 8, 7, 12, 11, 10 is the bottom row, blue first, and
// gives the last two expected pixels. In the map that starts at index 2, pixel value 4 picks the
// third entry, 9, 8, 7, hence P(7, 8, 9). In the mapped RLE case 0x82, 1 is a run of three that
// fills the bottom row and starts the top one, and 0x00, 0 is a raw packet of one.
TEST(TgaRead, FilesLaidOutByHandGiveTheirPixels) {
  const std::vector<LaidCase> cases = {
      {"24 bits, bottom-left: the file's first row is the bottom one",
       {2, 24, 2, 2, 0},
       Bytes({9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}),
       {P(1, 2, 3), P(4, 5, 6), P(7, 8, 9), P(10, 11, 12)}},
      {"32 bits, top-left, alpha kept",
       {2, 32, 2, 1, 0x28},
       Bytes({3, 2, 1, 0x80, 6, 5, 4, 0}),
       {P(1, 2, 3, 0x80), P(4, 5, 6, 0)}},
      {"32 bits, top-right: rows run right to left",
       {2, 32, 3, 1, 0x38},
       Bytes({3, 2, 1, 9, 6, 5, 4, 9, 9, 8, 7, 9}),
       {P(7, 8, 9, 9), P(4, 5, 6, 9), P(1, 2, 3, 9)}},
      {"24 bits, bottom-right",
       {2, 24, 2, 2, 0x10},
       Bytes({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
       {P(4, 4, 4), P(3, 3, 3), P(2, 2, 2), P(1, 1, 1)}},
      {"16 bits with the alpha bit",
       {2, 16, 3, 1, 0x21},
       // 0x7C00 red, 0x83E0 green with alpha, 0x801F blue with alpha
       Bytes({0x00, 0x7C, 0xE0, 0x83, 0x1F, 0x80}),
       {P(255, 0, 0, 0), P(0, 255, 0), P(0, 0, 255)}},
      {"16 bits without attribute bits: the top bit is not alpha",
       {2, 16, 1, 1, 0x20},
       Bytes({0x10, 0x42}),  // 0x4210: 16, 16, 16 in five bits
       {P(Widen5(16), Widen5(16), Widen5(16))}},
      {"15 bits",
       {2, 15, 2, 1, 0x20},
       Bytes({0xFF, 0xFF, 0x21, 0x04}),  // 0x0421: 1, 1, 1
       {P(255, 255, 255), P(8, 8, 8)}},
      {"grey 8 bits",
       {3, 8, 3, 1, 0x20},
       Bytes({0, 0x7F, 0xFF}),
       {P(0, 0, 0), P(0x7F, 0x7F, 0x7F), P(0xFF, 0xFF, 0xFF)}},
      {"grey 16 bits: grey and alpha",
       {3, 16, 1, 2, 0x08},
       Bytes({0x10, 0x20, 0x30, 0x40}),
       {P(0x30, 0x30, 0x30, 0x40), P(0x10, 0x10, 0x10, 0x20)}},
      {"colour map of 24 bits starting at index 2",
       {1, 8, 3, 1, 0x20, 1, 2, 3, 24},
       Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, /* pixels */ 4, 2, 3}),
       {P(7, 8, 9), P(1, 2, 3), P(4, 5, 6)}},
      {"16-bit indices into a map of 32 bits",
       {1, 16, 2, 1, 0x28, 1, 0, 2, 32},
       Bytes({3, 2, 1, 0x44, 6, 5, 4, 0x55, /* pixels */ 1, 0, 0, 0}),
       {P(4, 5, 6, 0x55), P(1, 2, 3, 0x44)}},
      {"map entries of 16 bits with the alpha bit",
       {1, 8, 2, 1, 0x21, 1, 0, 2, 16},
       Bytes({0x00, 0xFC, 0x1F, 0x00, /* pixels */ 0, 1}),
       {P(255, 0, 0), P(0, 0, 255, 0)}},
      {"an ID field and an unused colour map are skipped",
       {2, 24, 1, 1, 0, 1, 0, 2, 24, "hello"},
       Bytes({0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, /* pixel */ 3, 2, 1}),
       {P(1, 2, 3)}},
      {"RLE: a run packet goes on into the next row",
       {10, 24, 3, 2, 0x20},
       Bytes({0x83, 3, 2, 1, 0x01, 6, 5, 4, 9, 8, 7}),
       {P(1, 2, 3), P(1, 2, 3), P(1, 2, 3), P(1, 2, 3), P(4, 5, 6), P(7, 8, 9)}},
      {"RLE: a raw packet goes on into the next row of a right-to-left file",
       {10, 32, 2, 2, 0x30},
       Bytes({0x02, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0x80, 4, 4, 4, 4}),
       {P(2, 2, 2, 2), P(1, 1, 1, 1), P(4, 4, 4, 4), P(3, 3, 3, 3)}},
      {"RLE colour-mapped, bottom-left",
       {9, 8, 2, 2, 0, 1, 0, 2, 24},
       Bytes({3, 2, 1, 6, 5, 4, /* packets */ 0x82, 1, 0x00, 0}),
       {P(4, 5, 6), P(1, 2, 3), P(4, 5, 6), P(4, 5, 6)}},
      {"RLE grey",
       {11, 8, 4, 1, 0x20},
       Bytes({0x81, 7, 0x01, 8, 9}),
       {P(7, 7, 7), P(7, 7, 7), P(8, 8, 8), P(9, 9, 9)}},
      {"bytes after the image (a footer) are left alone",
       {3, 8, 1, 1, 0},
       Bytes({5, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N'}),
       {P(5, 5, 5)}},
  };
  for (const LaidCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.header.Bytes() + c.body;
    // Each file is read both through lent views and through copying reads, since data that
    // straddles a block can go wrong in one way and not in the other.
    for (const bool lend : {true, false}) {
      ExpectImage(ReadTga(file, lend), static_cast<int>(c.header.width),
                  static_cast<int>(c.header.height), c.pixels);
    }
  }
}

// The two files hold the same picture, 1, 2 over 3, 4, stored from the bottom up for 0x00 and from
// the top down for 0x20. The flag must therefore decide the row order in memory alone: with it set
// the result starts with 3, 4 for both files, and without it with 1, 2.
TEST(TgaRead, BottomRowFirstTurnsTheRowsOverWhateverTheOrigin) {
  for (const int origin : {0x00, 0x20}) {
    const std::string top = Bytes({1, 2});
    const std::string bottom = Bytes({3, 4});
    const std::string file =
        Header{3, 8, 2, 2, origin}.Bytes() + (origin ? top + bottom : bottom + top);
    ExpectImage(ReadTga(file, true, true), 2, 2, {P(3, 3, 3), P(4, 4, 4), P(1, 1, 1), P(2, 2, 2)});
    ExpectImage(ReadTga(file, true, false), 2, 2, {P(1, 1, 1), P(2, 2, 2), P(3, 3, 3), P(4, 4, 4)});
  }
}

// -- Every type, depth and origin, with files composed here -----------------------------------

struct Form {
  int type;
  int bits;  // of the pixel, or of the map entry for colour-mapped types
};

// The accepted types are 1 to 3, and 9 to 11 for the same three run-length encoded. Both the
// reader and the writer tests walk this list, so a form added here also needs its branch in
// Representable and ColourBytes.
const std::vector<Form>& AllForms() {
  static const std::vector<Form> forms = {
      {2, 15}, {2, 16},  {2, 24}, {2, 32}, {10, 15}, {10, 16}, {10, 24}, {10, 32}, {3, 8},  {3, 16},
      {11, 8}, {11, 16}, {1, 15}, {1, 16}, {1, 24},  {1, 32},  {9, 15},  {9, 16},  {9, 24}, {9, 32},
  };
  return forms;
}

bool IsMapped(int type) {
  return type == 1 || type == 9;
}
bool IsGrey(int type) {
  return type == 3 || type == 11;
}

// A pixel that the form holds exactly, from any seed.
std::uint32_t Representable(const Form& form, std::uint32_t seed) {
  const unsigned r = R(seed), g = G(seed), b = B(seed), a = A(seed);
  if (IsGrey(form.type)) return P(r, r, r, form.bits == 16 ? a : 0xFF);
  switch (form.bits) {
    case 15:
      return P(Widen5(r >> 3), Widen5(g >> 3), Widen5(b >> 3));
    case 16:
      return P(Widen5(r >> 3), Widen5(g >> 3), Widen5(b >> 3), a & 1 ? 0xFF : 0);
    case 24:
      return P(r, g, b);
    default:
      return seed;
  }
}

// The bytes of a colour in the form's colour layout (the test's own encoder).
std::string ColourBytes(const Form& form, std::uint32_t p) {
  // The casts to int are needed, as an initializer list of ints does not accept unsigned
  // variables.
  if (IsGrey(form.type)) return form.bits == 8 ? Bytes({int(R(p))}) : Bytes({int(R(p)), int(A(p))});
  switch (form.bits) {
    case 15:
    case 16: {
      // Red goes to bits 10 to 14, green to 5 to 9 and blue to 0 to 4, with any alpha but 0
      // setting the top bit. Opaque red becomes 0xFC00, stored as 0x00, 0xFC. A 15-bit pixel is
      // opaque as well and would set that bit, so the next line clears it.
      const unsigned v = (R(p) >> 3) << 10 | (G(p) >> 3) << 5 | B(p) >> 3 | (A(p) ? 0x8000 : 0);
      return Le16(form.bits == 16 ? v : v & 0x7FFF);
    }
    case 24:
      return Bytes({int(B(p)), int(G(p)), int(R(p))});
    default:
      return Bytes({int(B(p)), int(G(p)), int(R(p)), int(A(p))});
  }
}

struct Origin {
  bool top;
  bool rightToLeft;
};
// Tests pick origins by position: 0 is bottom-left, 1 top-left, 2 bottom-right and 3 top-right.
// Reordering the list would change which origin they cover.
const Origin kOrigins[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// Pixels with runs that go on across rows and some that change at every pixel.
Pixels MakeImage(const Form& form, int width, int height, std::uint32_t colours) {
  // The seed depends on the form alone, so a failure repeats on every run.
  std::mt19937 random(static_cast<unsigned>(form.type * 100 + form.bits));
  Pixels pixels(std::size_t(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Of every 11 pixels the first 6 take their seed from i / 4 and so repeat in groups of up to
    // four, and the other 5 are random. In an image 7 wide, pixels 12 to 15 are equal and go on
    // from the second row into the third.
    const std::uint32_t seed = i % 11 < 6 ? std::uint32_t((i / 4) * 0x9E3779B9u) : random();
    // The multiplication spreads a small number over all four channels: 2 becomes 0x02060A0E.
    // Without it few colours would differ in anything but red.
    pixels[i] = Representable(form, colours ? seed % colours * 0x01030507u : seed);
  }
  return pixels;
}

// The file order of the pixels: rows by the vertical origin, each row by the horizontal one.
Pixels InFileOrder(const Pixels& pixels, int width, int height, const Origin& origin) {
  Pixels out;
  for (int row = 0; row < height; ++row) {
    const int y = origin.top ? row : height - 1 - row;
    for (int col = 0; col < width; ++col) {
      out.push_back(pixels[std::size_t(y) * width + (origin.rightToLeft ? width - 1 - col : col)]);
    }
  }
  return out;
}

// Packets over the whole sequence: runs of equal items, and raw stretches of at most 5.
std::string Rle(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t run = 1;
    while (i + run < items.size() && run < 128 && items[i + run] == items[i]) ++run;
    if (run > 1) {
      // The low seven bits hold the count less one, so a run of 128 is 0xFF and a run of two is
      // 0x81. This is why the search above stops at 128.
      out += static_cast<char>(0x80 | (run - 1));
      out += items[i];
      i += run;
      continue;
    }
    std::size_t end = i + 1;
    while (end < items.size() && end - i < 5 && items[end] != items[end - 1]) ++end;
    // If the raw stretch stopped because its last item starts a run, that item is left for the
    // run. For A, B, B the stretch first takes A and B, then gives B back, and the output is 0x00,
    // A, 0x81, B. At least one item always stays, so the loop moves on.
    if (end < items.size() && end - i > 1 && items[end] == items[end - 1]) --end;
    out += static_cast<char>(end - i - 1);
    for (std::size_t k = i; k < end; ++k) out += items[k];
    i = end;
  }
  return out;
}

// A colour-mapped file's map starts at index 3, so that the reader must subtract its first.
std::string ComposeFile(const Form& form, int width, int height, const Origin& origin,
                        const Pixels& pixels, int indexBits = 8) {
  Header header;
  header.type = form.type;
  header.width = static_cast<unsigned>(width);
  header.height = static_cast<unsigned>(height);
  const bool alpha = form.bits == 32 || form.bits == 16;
  // Alpha bits are 1 for 16-bit colours and 8 for 32-bit colours and for grey with alpha. For the
  // other depths the count is 0.
  header.desc = (alpha ? (form.bits == 16 && !IsGrey(form.type) ? 1 : 8) : 0) |
                (origin.top ? 0x20 : 0) | (origin.rightToLeft ? 0x10 : 0);
  std::vector<std::string> items;
  std::string map;
  if (IsMapped(form.type)) {
    Pixels colours;
    std::unordered_map<std::uint32_t, unsigned> indexOf;
    for (const std::uint32_t p : InFileOrder(pixels, width, height, origin)) {
      // A new colour gets the next index, 3 for the first and 4 for the second, while a known one
      // keeps the index it has. Eight-bit indices therefore reach only 253 colours, and a caller
      // with more must ask for 16 bits.
      const auto found = indexOf.emplace(p, static_cast<unsigned>(colours.size() + 3));
      if (found.second) colours.push_back(p);
      const unsigned index = found.first->second;
      items.push_back(indexBits == 16 ? Le16(index) : Bytes({int(index)}));
    }
    // Written in the order the colours were met, so the entry at position n is the one with index
    // n + 3.
    for (const std::uint32_t c : colours) map += ColourBytes(form, c);
    header.depth = indexBits;
    header.mapType = 1;
    header.mapFirst = 3;
    header.mapCount = static_cast<unsigned>(colours.size());
    header.mapBits = form.bits;
  } else {
    header.depth = form.bits;
    for (const std::uint32_t p : InFileOrder(pixels, width, height, origin)) {
      items.push_back(ColourBytes(form, p));
    }
  }
  std::string data;
  // Types 9 to 11 are the run-length encoded ones; only the pixel data is packed, while the colour
  // map stays plain.
  if (form.type >= 9) {
    data = Rle(items);
  } else {
    for (const std::string& item : items) data += item;
  }
  return header.Bytes() + map + data;
}

std::string FormName(const Form& form, const Origin& origin) {
  return "type " + std::to_string(form.type) + ", " + std::to_string(form.bits) + " bits, " +
         (origin.top ? "top" : "bottom") + (origin.rightToLeft ? "-right" : "-left");
}

TEST(TgaRead, EveryTypeDepthAndOriginOfFilesComposedHere) {
  for (const Form& form : AllForms()) {
    for (const Origin& origin : kOrigins) {
      SCOPED_TRACE(FormName(form, origin));
      for (const int indexBits : {8, 16}) {
        // The index width makes no difference to forms without a map, so they are read once.
        if (indexBits == 16 && !IsMapped(form.type)) continue;
        const int width = 7, height = 5;
        // 35 pixels give at most 35 colours and a highest index of 37, so the map also works with
        // 8-bit indices.
        const Pixels pixels = MakeImage(form, width, height, 0);
        const std::string file = ComposeFile(form, width, height, origin, pixels, indexBits);
        ExpectImage(ReadTga(file), width, height, pixels);
      }
    }
  }
}

TEST(TgaRead, ImagesLargerThanTheReadBlocksComeThroughWhole) {
  // Rows and three-byte pixels that do not line up with the reader's blocks.
  const Form forms[] = {{2, 24}, {10, 24}, {9, 16}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.type);
    const int width = 1001, height = 397;
    // The 24-bit image takes 1001 * 397 * 3 = 1192191 bytes unpacked. The mapped one is held to
    // 3000 colours, so its indices end at 3002 at most and need the 16 bits passed below.
    const Pixels pixels = MakeImage(form, width, height, IsMapped(form.type) ? 3000 : 0);
    const std::string file = ComposeFile(form, width, height, kOrigins[0], pixels, 16);
    ExpectImage(ReadTga(file, false), width, height, pixels);
    ExpectImage(ReadTga(file, true), width, height, pixels);
  }
}

// -- The writer, read back --------------------------------------------------------------------

kvx_CUtilPtr<kvx_CUtilBitmap> MakeBitmap(int width, int height, const Pixels& pixels) {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(width, height));
  std::copy(pixels.begin(), pixels.end(), bitmap->GetPixels());
  return bitmap;
}

TEST(TgaWrite, EveryFormAndOriginReadsBackToTheSamePixels) {
  for (const Form& form : AllForms()) {
    for (const Origin& origin : kOrigins) {
      SCOPED_TRACE(FormName(form, origin));
      // For mapped types 5 colours lead to 8-bit indices and up to 300 can lead to 16-bit ones.
      // The other forms simply get a flatter and a busier image.
      for (const std::uint32_t colours : {5u, 300u}) {
        const int width = 37, height = 23;
        const Pixels pixels = MakeImage(form, width, height, colours);
        const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap = MakeBitmap(width, height, pixels);
        kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
        const kvx_CUtilTgaWork::WriteFormat format{form.type, form.bits, origin.top,
                                                   origin.rightToLeft};
        ASSERT_TRUE(kvx_CUtilTgaWork::Write(nullptr, "", stream.Get(), *bitmap, format));
        const std::string& file = stream->GetBytes();
        // Must come before the header bytes are looked at by position: 2 is the type, 16 the depth
        // and 17 the descriptor.
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[2], form.type);
        // Shows only whether either origin bit is set. That it is the right one follows from
        // reading the file back, as a wrong bit would mirror the pixels.
        EXPECT_EQ((file[17] & 0x30) != 0, origin.top || origin.rightToLeft);
        if (IsMapped(form.type)) {
          // Counted from the pixels and not taken from the colours asked for, because rounding to
          // the form can merge some of them.
          const std::size_t distinct = std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
          EXPECT_EQ(file[16], distinct > 256 ? 16 : 8);
        }
        ExpectImage(ReadTga(file), width, height, pixels);
      }
    }
  }
}

TEST(TgaWrite, RunLengthEncodingShrinksRepeatedPixels) {
  // Rows are 64 wide, so packets of 128 are possible only if the writer lets a run go on into the
  // next row. The exact size checked below also leaves no room for a footer.
  const Pixels pixels(64 * 64, P(1, 2, 3));
  const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap = MakeBitmap(64, 64, pixels);
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  ASSERT_TRUE(kvx_CUtilTgaWork::Write(nullptr, "", stream.Get(), *bitmap, {10, 24, false, false}));
  // 4096 pixels in 32 packets of 128, 4 bytes each.
  EXPECT_EQ(stream->GetBytes().size(), 18u + 32 * 4);
  ExpectImage(ReadTga(stream->GetBytes()), 64, 64, pixels);
}

TEST(TgaWrite, WhatTheFormCannotHoldIsReported) {
  struct Case {
    const char* name;
    int width, height;
    std::uint32_t colours;
    kvx_CUtilTgaWork::WriteFormat format;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"unknown type", 2, 2, 0, {5, 32, false, false}, "cannot_write_format"},
      {"true colour of 8 bits", 2, 2, 0, {2, 8, false, false}, "cannot_write_format"},
      {"grey of 24 bits", 2, 2, 0, {3, 24, false, false}, "cannot_write_format"},
      {"map entries of 8 bits", 2, 2, 0, {1, 8, false, false}, "cannot_write_format"},
      {"no pixels", 0, 3, 0, {2, 32, false, false}, "cannot_write_size"},
      {"wider than 65535", 65536, 1, 0, {2, 32, false, false}, "cannot_write_size"},
      {"more colours than a map holds", 300, 300, 0, {1, 32, false, false}, "too_many_colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(c.width, c.height));
    // Gives each pixel a different value. The 300 x 300 image thus has 90000 colours, more than
    // the 65535 a map's 16-bit count can state. An image without pixels skips the loop.
    for (int i = 0; i < c.width * c.height; ++i) bitmap->GetPixels()[i] = std::uint32_t(i);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_FALSE(
        kvx_CUtilTgaWork::Write(handler.Get(), "out.tga", stream.Get(), *bitmap, c.format));
    // A refusal must come before the first byte is written, so that no half file is left in the
    // stream.
    EXPECT_TRUE(stream->GetBytes().empty());
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
    EXPECT_EQ(std::string(handler->GetRecords()[0].msg.GetCode().GetView()),
              std::string("util/image/util_tgawork.") + c.key);
    EXPECT_EQ(InfoItem(handler->GetRecords()[0].msg, 0), "out.tga");
    // Without a handler the same failure must be thrown, as there is nowhere to record it.
    EXPECT_THROW(kvx_CUtilTgaWork::Write(nullptr, "", stream.Get(), *bitmap, c.format),
                 kvx_CUtilMsg);
  }
}

// -- Bad files ----------------------------------------------------------------------------------

TEST(TgaBadFile, EveryCutOfASmallFileIsReportedAsTruncated) {
  std::vector<std::string> files;
  for (const Form& form : AllForms()) {
    files.push_back(ComposeFile(form, 3, 2, kOrigins[1], MakeImage(form, 3, 2, 0)));
  }
  // Adds the parts that the composed files lack, an ID and a map that a true-colour image does not
  // use, so that cuts inside skipped data are tried as well.
  Header withId{2, 24, 1, 1, 0, 1, 0, 1, 24, "id"};
  files.push_back(withId.Bytes() + Bytes({1, 2, 3, 4, 5, 6}));
  for (const std::string& file : files) {
    SCOPED_TRACE("type " + std::to_string(file[2]) + ", " + std::to_string(file.size()) + " bytes");
    // The whole file has to read well first; otherwise the refusals below could have another cause
    // than the cut.
    ASSERT_TRUE(ReadTga(file).bitmap);
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE("cut to " + std::to_string(size));
      for (const bool lend : {true, false}) {
        // The shortened copy gets a block of just its own size, so reading even one byte past the
        // cut is out of bounds. Cuts run from no bytes at all to one byte missing.
        const ReadResult result = ReadTga(file.substr(0, size), lend);
        ExpectRefused(result, "truncated");
        if (!result.records.empty()) {
          // The report's second item is the length of the cut file.
          EXPECT_EQ(InfoItem(result.records[0].msg, 1), std::to_string(size));
        }
      }
    }
  }
}

TEST(TgaBadFile, RawPacketsCutShortAreFoundWhileReading) {
  // Enough bytes for the least data an RLE image takes, but a raw packet wants more.
  const std::string file = Header{10, 24, 4, 1, 0x20}.Bytes() + Bytes({0x03, 1, 2, 3, 4, 5, 6});
  ExpectRefused(ReadTga(file), "truncated");
  ExpectRefused(ReadTga(file, false), "truncated");
}

struct HostileCase {
  const char* name;
  std::string file;
  const char* key;
};

TEST(TgaBadFile, HostileHeadersAndDataAreRefusedWithTheirOwnCodes) {
  // Filler after the header, so that a file is not refused for being too short before its actual
  // defect is noticed.
  const std::string pixel = Bytes({1, 2, 3, 4});
  const std::vector<HostileCase> cases = {
      {"no image (type 0)", Header{0, 32}.Bytes() + pixel, "bad_type"},
      {"unknown type", Header{32, 32}.Bytes() + pixel, "bad_type"},
      {"true colour of 8 bits", Header{2, 8}.Bytes() + pixel, "bad_depth"},
      {"true colour of 0 bits", Header{2, 0}.Bytes() + pixel, "bad_depth"},
      {"grey of 24 bits", Header{3, 24}.Bytes() + pixel, "bad_depth"},
      {"indices of 24 bits", Header{1, 24, 1, 1, 0, 1, 0, 1, 24}.Bytes() + pixel, "bad_depth"},
      {"mapped without a map", Header{1, 8}.Bytes() + pixel, "bad_map"},
      {"map of no entries", Header{1, 8, 1, 1, 0, 1, 0, 0, 24}.Bytes() + pixel, "bad_map"},
      {"unknown map type", Header{2, 32, 1, 1, 0, 2}.Bytes() + pixel, "bad_map"},
      {"map entries of 8 bits", Header{1, 8, 1, 1, 0, 1, 0, 2, 8}.Bytes() + pixel, "bad_map_entry"},
      {"zero width", Header{2, 32, 0, 1}.Bytes() + pixel, "empty"},
      {"zero height", Header{10, 32, 1, 0}.Bytes() + pixel, "empty"},
      {"index past the map",
       Header{1, 8, 2, 1, 0, 1, 0, 2, 24}.Bytes() + Bytes({1, 1, 1, 2, 2, 2, 1, 2}), "bad_index"},
      {"index below the map's first",
       Header{1, 8, 1, 1, 0, 1, 5, 1, 24}.Bytes() + Bytes({1, 1, 1, 4}), "bad_index"},
      {"16-bit index past the map",
       Header{1, 16, 1, 1, 0, 1, 0, 1, 24}.Bytes() + Bytes({1, 1, 1, 0, 1}), "bad_index"},
      {"index past the map in a run packet",
       Header{9, 8, 2, 1, 0, 1, 0, 1, 24}.Bytes() + Bytes({1, 1, 1, 0x81, 1}), "bad_index"},
      {"index past the map in a raw packet",
       Header{9, 8, 2, 1, 0, 1, 0, 1, 24}.Bytes() + Bytes({1, 1, 1, 0x01, 0, 9}), "bad_index"},
      {"run packet past the end",
       Header{10, 8 * 3, 2, 2}.Bytes() + Bytes({0x84, 1, 2, 3, 0, 0, 0, 0}), "rle_overrun"},
      {"raw packet past the end", Header{11, 8, 2, 2}.Bytes() + Bytes({0x82, 1, 0x01, 2, 3, 0, 0}),
       "rle_overrun"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects one particular code, so the order of the reader's checks matters too. For
    // instance 0x84 asks for five pixels in a 2 x 2 image and must be reported as an overrun, and
    // index 4 lies below a map that starts at 5.
    ExpectRefused(ReadTga(c.file), c.key);
    ExpectRefused(ReadTga(c.file, false), c.key);
    // A fresh stream, since reading moves its position. This third read passes no handler and must
    // throw the same code that the handler was given before.
    kvx_CUtilPtr<kvx_CTestExactStream> stream(new kvx_CTestExactStream(c.file, true));
    try {
      kvx_CUtilTgaWork::Read(nullptr, "pic.tga", stream.Get(), false);
      ADD_FAILURE() << "no throw without a handler";
    } catch (const kvx_CUtilMsg& msg) {
      EXPECT_EQ(std::string(msg.GetCode().GetView()),
                std::string("util/image/util_tgawork.") + c.key);
    }
  }
}

TEST(TgaBadFile, HugeSizesInASmallFileAllocateNothing) {
  // 16384 x 16384: as many pixels as the reader takes.
  const std::vector<std::string> files = {
      Header{2, 32, 0x4000, 0x4000}.Bytes() + std::string(1000, '\0'),
      Header{10, 32, 0x4000, 0x4000}.Bytes() + std::string(1000, '\x80'),
      Header{9, 8, 0x4000, 0x4000, 0, 1, 0, 0xFFFF, 32}.Bytes() + std::string(1000, '\xFF'),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(static_cast<int>(file[2]));
    kvx_CTestAllocHooks hooks;
    // Both sides are at the bound and so allowed, which leaves the missing data as the reason. The
    // first file would need 1 GiB of pixels, the second at least 2097152 run packets of 5 bytes,
    // and the third 262140 bytes for its map alone, against 1000 bytes given.
    ExpectRefused(ReadTga(file), "truncated");
    EXPECT_EQ(hooks.GetNewArrayCount(), 0);
  }
}

// Run packets of 128 grey pixels for every pixel of the image: the least a whole file takes.
std::string GreyRunsFile(unsigned width, unsigned height) {
  // Rounds up, so that 16385 pixels take 129 packets.
  const std::size_t packets = (std::size_t(width) * height + 127) / 128;
  std::string runs(packets * 2, '\x7F');
  // Even bytes become run packets of 128, and the odd ones keep 0x7F as their grey value.
  for (std::size_t i = 0; i < runs.size(); i += 2) runs[i] = '\xFF';
  return Header{11, 8, width, height, 0x20}.Bytes() + runs;
}

// The bound is on each side and not on the number of pixels: 65535 x 4096 is 268431360 pixels,
// fewer than the 268435456 of 16384 x 16384, and is still refused. The files with every packet
// there show that missing data is not the reason, and the one with a header alone shows that the
// size is judged before the data's length.
TEST(TgaBadFile, ASideLongerThanMaxSideIsRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    unsigned width, height;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"one row past 16384 x 16384, grey runs of 4 MB, every packet there", 16384, 16385,
       GreyRunsFile(16384, 16385)},
      {"65535 x 4096 grey runs of 4 MB, every packet there, 1 GB decoded", 0xFFFF, 4096,
       GreyRunsFile(0xFFFF, 4096)},
      {"16385 x 1, a side one past the bound", 16385, 1, GreyRunsFile(16385, 1)},
      {"65535 x 65535 true colour, the header alone", 0xFFFF, 0xFFFF,
       Header{2, 32, 0xFFFF, 0xFFFF}.Bytes()},
      {"65535 x 4097 colour-mapped with a whole map", 0xFFFF, 4097,
       Header{9, 16, 0xFFFF, 4097, 0, 1, 0, 0xFFFF, 32}.Bytes() + std::string(0xFFFF * 4, '\0')},
  };
  // The sizes and names of the cases are built around this value, so a changed bound has to stop
  // the test here.
  ASSERT_EQ(kvx_CUtilTgaWork::MaxSide, 16384u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvx_CTestAllocHooks hooks;
    const ReadResult result = ReadTga(c.file);
    ExpectRefused(result, "too_large");
    EXPECT_EQ(hooks.GetNewArrayCount(), 0);
    // ExpectRefused can fail without ending this test, so an empty list has to be skipped before
    // its first record is read.
    if (result.records.empty()) continue;
    EXPECT_EQ(InfoItem(result.records[0].msg, 1), std::to_string(c.width));
    EXPECT_EQ(InfoItem(result.records[0].msg, 2), std::to_string(c.height));
    EXPECT_EQ(InfoItem(result.records[0].msg, 3), std::to_string(kvx_CUtilTgaWork::MaxSide));
  }
  // Position 3 is the case of 65535 x 65535 with the header alone; moving the cases would change
  // what is read here.
  kvx_CUtilPtr<kvx_CTestExactStream> stream(new kvx_CTestExactStream(cases[3].file, true));
  try {
    kvx_CUtilTgaWork::Read(nullptr, "", stream.Get(), false);
    ADD_FAILURE() << "no throw without a handler";
  } catch (const kvx_CUtilMsg& msg) {
    EXPECT_EQ(std::string(msg.GetCode().GetView()), "util/image/util_tgawork.too_large");
  }
}

// A missing stream follows the same rule as a bad file: one report and no bitmap with a handler,
// an exception without one.
TEST(TgaBadFile, ANullStreamIsReported) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(kvx_CUtilTgaWork::Read(handler.Get(), "pic.tga", nullptr, false));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(std::string(handler->GetRecords()[0].msg.GetCode().GetView()),
            "util/image/util_tgawork.no_stream");
  EXPECT_THROW(kvx_CUtilTgaWork::Read(nullptr, "", nullptr, false), kvx_CUtilMsg);
}

TEST(TgaRead, EveryAllocationFailureLeavesNothingBehind) {
  const Form form{9, 32};
  const Pixels pixels = MakeImage(form, 300, 300, 3000);
  // Composed before the hooks are set up, so that building the file and the expected pixels is not
  // part of what is made to fail.
  const std::string file = ComposeFile(form, 300, 300, kOrigins[3], pixels, 16);
  kvx_CTestAllocHooks hooks;
  const long failures = kvx_TestEachAllocFailure(hooks, [&file, &pixels] {
    // Created inside the body, so its own allocations are among those that fail. It lends nothing,
    // which makes the reader allocate a block as well.
    kvx_CUtilPtr<kvx_CTestExactStream> stream(new kvx_CTestExactStream(file, false));
    const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap =
        kvx_CUtilTgaWork::Read(nullptr, "", stream.Get(), false);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelsOf(*bitmap), pixels);
  });
  // The stream, the reader's block, the colour map and the bitmap's object and pixels at least.
  EXPECT_GE(failures, 5);
}
}  // namespace
