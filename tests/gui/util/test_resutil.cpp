// Resource images: the TGA split into colour and alpha images, the toolkit's loader with the
// library's own report, and the caller's images left alone wherever no image can be made.
#include <wx/image.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "gui/util/gui_util_resutil.h"
#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_memstream.h"

namespace {
// The one report the library makes itself. The one-image tests expect it, and the two-image tests
// check that it does not appear.
const char* const kCannotLoad = "gui/core/gui_core_res.cannot_load_image";

// One OpenResource call as the manager saw it on entry.
struct OpenCall {
  std::string info;
  std::string resName;
  bool needPath;
  int variant;
  // The last four fields hold the in-out arguments and the mode as passed, taken before the
  // manager writes any result.
  bool pathWasEmpty;
  bool streamWasNull;
  bool isCopyOnEntry;
  int mode;
};

// Holds resources as bytes in memory and opens them as memory streams, with a path of the
// test's choice; records every call.
class MemResMgr : public kvx_CCompResMgr {
 public:
  // Adding a name again replaces its bytes and path, which lets a loop reuse one name for many
  // images.
  void Add(const std::string& name, std::string bytes, const std::string& path = "") {
    resources[name] = {std::move(bytes), path};
  }

  bool OpenResource(const kvx_CUtilStr& info, const kvx_CUtilStr& resName, bool needPath,
                    int variant, kvx_CUtilStr& outPath, kvx_CUtilPtr<kvx_CUtilStream>& outStream,
                    bool& outIsCopy, int mode) override {
    // Recorded before the lookup, so a request for a missing name shows up too. On a miss the
    // output arguments stay untouched.
    calls.push_back({std::string(info.GetView()), std::string(resName.GetView()), needPath, variant,
                     outPath.IsEmpty(), !outStream, outIsCopy, mode});
    const auto found = resources.find(std::string(resName.GetView()));
    if (found == resources.end()) return false;
    // The path is empty unless the test gave one, so a found resource can come with a stream and
    // no usable file name.
    outPath = kvx_CUtilStr(found->second.path);
    outStream = new kvx_CUtilMemStream(found->second.bytes);
    return true;
  }

  std::vector<OpenCall> calls;

 private:
  struct Resource {
    std::string bytes;
    std::string path;
  };
  std::map<std::string, Resource> resources;
};

// Catches what the toolkit logs while it lives.
class RecordingLog : public wxLog {
 public:
  // Installs itself and keeps the target it replaces; the destructor puts that one back. Objects
  // of this class must therefore end in the reverse order of their creation.
  RecordingLog() : previous(wxLog::SetActiveTarget(this)) {}
  ~RecordingLog() override { wxLog::SetActiveTarget(previous); }
  std::vector<wxString> messages;

 protected:
  // Keeps the message and passes it to no other target, so nothing is shown while the test runs.
  void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override {
    messages.push_back(msg);
  }

 private:
  wxLog* previous;
};

// Low byte first, as TGA stores its numbers: 10923 is 0x2AAB and gives AB 2A. Bits above the
// sixteenth are dropped.
std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The 18 bytes of a TGA header without id or colour map.
std::string TgaHeader(int type, unsigned width, unsigned height, int bits, bool topOrigin) {
  // Built from counted strings because a literal would end at its first zero byte. Three bytes, of
  // which the third is the image type, five of colour map data, four numbers of two bytes and the
  // two last bytes make 18.
  std::string header(3, '\0');
  header[2] = static_cast<char>(type);
  header += std::string(5, '\0') + Le16(0) + Le16(0) + Le16(width) + Le16(height);
  header += static_cast<char>(bits);
  // Bit 0x20 puts the first stored row on top, and the low bits give the number of alpha bits. A
  // 32-bit image with top origin gets 0x28.
  header += static_cast<char>((topOrigin ? 0x20 : 0) | (bits == 32 ? 8 : 0));
  return header;
}

// A failed write is reported as a test failure, but the bytes written so far are still returned.
std::string TgaBytes(const kvx_CUtilBitmap& bitmap, const kvx_CUtilTgaWork::WriteFormat& format) {
  kvx_CUtilMemStream stream;
  EXPECT_TRUE(kvx_CUtilTgaWork::Write(nullptr, "", &stream, bitmap, format));
  return stream.GetBytes();
}

// A bitmap whose pixels all differ in every byte, with alpha varying too.
kvx_CUtilPtr<kvx_CUtilBitmap> PatternBitmap(int width, int height) {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(width, height));
  // The factors are odd, so a channel's low byte repeats only after 256 pixels, and the largest
  // pattern here has 13 x 5 = 65. Pixel 0 is made from 3, 255, 101 and 200, pixel 1 from 20, 226,
  // 108 and 253.
  for (int i = 0; i < width * height; ++i) {
    bitmap->GetPixels()[i] =
        kvx_CUtilBitmap::MakePixel(17 * i + 3, 255 - 29 * i, 101 + 7 * i, (53 * i + 200) & 0xFF);
  }
  return bitmap;
}

// A recognisable image the loads must leave alone when they make none.
wxImage OldImage(unsigned char red) {
  wxImage image(3, 2);
  image.SetRGB(wxRect(0, 0, 3, 2), red, 2, 3);
  return image;
}

// Still the very image of before: the same buffer and the same pixels.
void ExpectUnchanged(const wxImage& image, const unsigned char* oldData, unsigned char red) {
  ASSERT_TRUE(image.IsOk());
  // The address tells an untouched image from one that was rebuilt with equal pixels.
  EXPECT_EQ(image.GetData(), oldData);
  EXPECT_EQ(image.GetSize(), wxSize(3, 2));
  EXPECT_EQ(image.GetRed(2, 1), red);
}

// colour holds each pixel's red, green and blue and alpha its alpha three times, the first
// row of the bitmap on top.
void ExpectSplitOf(const kvx_CUtilBitmap& bitmap, const wxImage& colour, const wxImage& alpha) {
  ASSERT_TRUE(colour.IsOk());
  ASSERT_TRUE(alpha.IsOk());
  ASSERT_EQ(colour.GetSize(), wxSize(bitmap.GetWidth(), bitmap.GetHeight()));
  ASSERT_EQ(alpha.GetSize(), colour.GetSize());
  // Alpha must come only as the second image, not also as the alpha channel of a wxImage.
  EXPECT_FALSE(colour.HasAlpha());
  EXPECT_FALSE(alpha.HasAlpha());
  const unsigned char* c = colour.GetData();
  const unsigned char* a = alpha.GetData();
  for (int i = 0; i < bitmap.GetWidth() * bitmap.GetHeight(); ++i, c += 3, a += 3) {
    // Red sits in the lowest byte and alpha in the highest: 0x80302010 must give 10 20 30 in
    // colour and 80 80 80 in alpha.
    const std::uint32_t v = bitmap.GetPixels()[i];
    const std::vector<int> expected{int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF),
                                    int(v >> 24),  int(v >> 24),       int(v >> 24)};
    ASSERT_EQ((std::vector<int>{c[0], c[1], c[2], a[0], a[1], a[2]}), expected)
        << "pixel " << i % bitmap.GetWidth() << ", " << i / bitmap.GetWidth();
  }
}

// Runs the library's TGA reader directly on the bytes, as the reference for what a load through
// the manager must give.
kvx_CUtilPtr<kvx_CUtilBitmap> ReadTga(const std::string& bytes) {
  kvx_CUtilMemStream stream(bytes);
  return kvx_CUtilTgaWork::Read(nullptr, "", &stream, false);
}

class ResUtilTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The handler list is global to the toolkit, so the PNG handler is added only if none is
    // there. The list takes ownership of it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  }

  // A null resMgr stands for the memory manager here, so tests of a null manager must call
  // LoadWxImage themselves.
  void LoadTwo(const std::string& name, kvx_CCompResMgr* resMgr = nullptr) {
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "ctx", resMgr ? resMgr : &mem, name.c_str(),
                                     colour, alpha);
  }

  // New for each test, but shared by the loads within one, so its records add up over a loop.
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler{new kvx_CUtilMsgHandler};
  MemResMgr mem;
  wxImage colour;
  wxImage alpha;
};

TEST_F(ResUtilTest, BothFormsAskTheManagerWithTheFixedArguments) {
  wxImage image;
  // The manager holds nothing, so both calls end after the request. That gives no report, which is
  // why they can run without a handler and throw nothing.
  kvx_CGuiUtilResUtil::LoadWxImage(nullptr, "the info", &mem, "a/name.tga", colour, alpha);
  kvx_CGuiUtilResUtil::LoadWxImage(nullptr, "the info", &mem, "a/name.png", image);
  ASSERT_EQ(mem.calls.size(), 2u);
  for (const OpenCall& call : mem.calls) {
    EXPECT_EQ(call.info, "the info");
    EXPECT_TRUE(call.needPath);
    EXPECT_EQ(call.variant, 0);
    EXPECT_TRUE(call.pathWasEmpty);
    EXPECT_TRUE(call.streamWasNull);
    EXPECT_FALSE(call.isCopyOnEntry);
    EXPECT_EQ(call.mode, 0);
  }
  EXPECT_EQ(mem.calls[0].resName, "a/name.tga");
  EXPECT_EQ(mem.calls[1].resName, "a/name.png");
}

// Every type and depth the TGA reader takes, both origins and both directions, at sizes with
// one pixel, one row and odd widths: the split is the reader's bitmap, byte for byte.
TEST_F(ResUtilTest, SplitsEveryTgaTypeInStorageOrder) {
  struct Depths {
    int type;
    std::vector<int> bits;
  };
  // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3. The table has 20 pairs of type and
  // depth; with two origins, two directions and seven sizes that makes 560 loads.
  const std::vector<Depths> types{{1, {15, 16, 24, 32}}, {9, {15, 16, 24, 32}},
                                  {2, {15, 16, 24, 32}}, {10, {15, 16, 24, 32}},
                                  {3, {8, 16}},          {11, {8, 16}}};
  const std::vector<wxSize> sizes{{1, 1}, {2, 1}, {1, 2}, {3, 2}, {5, 3}, {7, 4}, {13, 5}};
  for (const Depths& depths : types) {
    for (const int bits : depths.bits) {
      for (const bool topOrigin : {false, true}) {
        for (const bool rightToLeft : {false, true}) {
          for (const wxSize size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << "type " << depths.type << ", " << bits << " bits, top origin "
                         << topOrigin << ", right to left " << rightToLeft << ", " << size.x << "x"
                         << size.y);
            const std::string bytes = TgaBytes(*PatternBitmap(size.x, size.y),
                                               {depths.type, bits, topOrigin, rightToLeft});
            // The comparison is with the bitmap read back, not with the pattern, because formats
            // such as 16-bit colour or grey cannot keep all of its bits.
            const kvx_CUtilPtr<kvx_CUtilBitmap> expected = ReadTga(bytes);
            ASSERT_TRUE(expected);
            mem.Add("image.tga", bytes);
            LoadTwo("image.tga");
            ExpectSplitOf(*expected, colour, alpha);
            EXPECT_TRUE(handler->GetRecords().empty());
          }
        }
      }
    }
  }
}

// Written byte by byte, so that the reader's own idea of rows cannot hide a flip: a
// bottom-origin file stores its top row last.
TEST_F(ResUtilTest, FirstRowOfTheImageIsOnTop) {
  for (const bool topOrigin : {false, true}) {
    SCOPED_TRACE(testing::Message() << "top origin " << topOrigin);
    // Blue, green, red, alpha per pixel; rows "top" (1, 2) and "bottom" (3, 4).
    const std::string top = "\x01\x11\x21\x31\x02\x12\x22\x32";
    const std::string bottom = "\x03\x13\x23\x33\x04\x14\x24\x34";
    // The header's origin bit and the order of the stored rows change together, so both files
    // describe the same picture.
    mem.Add("rows.tga",
            TgaHeader(2, 2, 2, 32, topOrigin) + (topOrigin ? top + bottom : bottom + top));
    LoadTwo("rows.tga");
    ASSERT_TRUE(colour.IsOk());
    ASSERT_TRUE(alpha.IsOk());
    const std::string colourBytes(reinterpret_cast<const char*>(colour.GetData()), 12);
    // The first pixel is stored as 01 11 21 31 and must come out as red 21, green 11, blue 01; its
    // 31 leads the alpha bytes.
    EXPECT_EQ(colourBytes, std::string("\x21\x11\x01\x22\x12\x02\x23\x13\x03\x24\x14\x04", 12));
    const std::string alphaBytes(reinterpret_cast<const char*>(alpha.GetData()), 12);
    EXPECT_EQ(alphaBytes, std::string("\x31\x31\x31\x32\x32\x32\x33\x33\x33\x34\x34\x34", 12));
  }
}

TEST_F(ResUtilTest, PixelBytesGoToTheirChannels) {
  // One stored pixel, blue first: 30 20 10 80. Four different values show where each byte ends up.
  mem.Add("pixel.tga", TgaHeader(2, 1, 1, 32, true) + std::string("\x30\x20\x10\x80", 4));
  LoadTwo("pixel.tga");
  ASSERT_TRUE(colour.IsOk());
  ASSERT_TRUE(alpha.IsOk());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(colour.GetData()), 3), "\x10\x20\x30");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(alpha.GetData()), 3), "\x80\x80\x80");
}

TEST_F(ResUtilTest, TwoPixelsGiveSixBytesFirstPixelFirst) {
  // Without alpha a pixel takes three bytes in the file, so the reader's step differs from the
  // 32-bit case. The values are chosen to come out as 1 to 6.
  mem.Add("two.tga", TgaHeader(2, 2, 1, 24, false) + std::string("\x03\x02\x01\x06\x05\x04", 6));
  LoadTwo("two.tga");
  ASSERT_EQ(colour.GetSize(), wxSize(2, 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(colour.GetData()), 6),
            "\x01\x02\x03\x04\x05\x06");
}

TEST_F(ResUtilTest, OpaqueImageGivesWhiteAlpha) {
  // The pattern's alpha varies, but 24 bits per pixel cannot store it, so the loaded alpha must be
  // full for each pixel.
  mem.Add("opaque.tga", TgaBytes(*PatternBitmap(5, 3), {2, 24, false, false}));
  LoadTwo("opaque.tga");
  ASSERT_EQ(alpha.GetSize(), wxSize(5, 3));
  for (int i = 0; i < 5 * 3 * 3; ++i) ASSERT_EQ(alpha.GetData()[i], 0xFF) << "byte " << i;
}

// Nothing to split: both images keep their buffers and pixels, and the library reports
// nothing of its own.
TEST_F(ResUtilTest, ImagesKeepTheirContentWhenNothingIsSplit) {
  mem.Add("text.tga", "this is no TGA file at all, only some text");
  // The header promises 4 x 4 pixels of 4 bytes, 64 in all, and only two follow.
  mem.Add("truncated.tga", TgaHeader(2, 4, 4, 32, false) + "\x01\x02");
  struct Case {
    const char* what;
    kvx_CCompResMgr* resMgr;
    const char* name;
  };
  for (const Case& c :
       {Case{"null manager", nullptr, "text.tga"}, Case{"missing resource", &mem, "missing.tga"},
        Case{"no TGA", &mem, "text.tga"}, Case{"truncated TGA", &mem, "truncated.tga"}}) {
    SCOPED_TRACE(c.what);
    colour = OldImage(11);
    alpha = OldImage(22);
    // Taken after the assignment, because each turn gives the images new buffers.
    const unsigned char* colourData = colour.GetData();
    const unsigned char* alphaData = alpha.GetData();
    // A handler for this case alone, so that reports of earlier cases are not judged again.
    kvx_CUtilPtr<kvx_CUtilMsgHandler> ownHandler(new kvx_CUtilMsgHandler);
    kvx_CGuiUtilResUtil::LoadWxImage(ownHandler.Get(), "ctx", c.resMgr, c.name, colour, alpha);
    ExpectUnchanged(colour, colourData, 11);
    ExpectUnchanged(alpha, alphaData, 22);
    // The number of reports is left open. Each one that comes must carry a code that begins with
    // the reader's prefix; rfind from position 0 tests just that.
    for (const kvx_CUtilMsgHandler::Record& record : ownHandler->GetRecords()) {
      EXPECT_NE(record.msg.GetCode(), kCannotLoad);
      EXPECT_TRUE(std::string(record.msg.GetCode().GetView()).rfind("util/image/", 0) == 0)
          << "only the TGA reader reports: " << record.msg.GetCode().GetChars();
    }
  }
}

// An 11 MB run-length file that would make a 65535 x 10923 bitmap, too large for the int byte
// counts of wxImage too: the reader refuses it before it allocates anything, and the images
// stay as they were with the reader's report alone.
TEST_F(ResUtilTest, ImageAboveTheReadersBoundLeavesTheImagesWithTheReadersReport) {
  // 715,838,805 pixels need 2,147,516,415 bytes at three bytes each, just above the largest int of
  // 2,147,483,647. One row less would still fit.
  const std::uint64_t pixels = 65535ull * 10923ull;
  std::string bytes = TgaHeader(11, 65535, 10923, 8, true);
  bytes.reserve(bytes.size() + (pixels / 128 + 1) * 2);
  for (std::uint64_t left = pixels; left > 0;) {
    const std::uint64_t run = left < 128 ? left : 128;
    // A run packet has its top bit set and the length minus one in the other seven, followed by
    // one grey value. A full run of 128 gives 0xFF; the last run covers the remaining 85 pixels
    // and gives 0xD4.
    bytes += static_cast<char>(0x80 | (run - 1));
    bytes += '\x7F';
    left -= run;
  }
  mem.Add("huge.tga", std::move(bytes));
  colour = OldImage(11);
  alpha = OldImage(22);
  const unsigned char* colourData = colour.GetData();
  const unsigned char* alphaData = alpha.GetData();
  LoadTwo("huge.tga");
  ExpectUnchanged(colour, colourData, 11);
  ExpectUnchanged(alpha, alphaData, 22);
  // Exactly one record, so the library adds none of its own to the reader's.
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/image/util_tgawork.too_large");
}

TEST_F(ResUtilTest, OneImageFormKeepsTheImageUntilTheResourceIsFound) {
  for (const bool nullManager : {true, false}) {
    SCOPED_TRACE(nullManager ? "null manager" : "missing resource");
    wxImage image = OldImage(33);
    const unsigned char* data = image.GetData();
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "ctx", nullManager ? nullptr : &mem,
                                     "missing.png", image);
    // Neither a null manager nor a missing name may clear the image; only a found resource does
    // that.
    ExpectUnchanged(image, data, 33);
    EXPECT_TRUE(handler->GetRecords().empty());
  }
}

class ResUtilFolderTest : public ResUtilTest {
 protected:
  ResUtilFolderTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvx_resutil_XXXXXX").string();
    // mkdtemp replaces the six X in place, hence the writable string, and returns null on failure.
    // The root is then empty, which SetUp turns into a failed test, as a constructor cannot stop
    // one.
    root = ::mkdtemp(pattern.data()) ? pattern : std::string();
    folder = std::make_unique<kvx_CCompResMgrFolder>(kvx_CUtilStr(root));
  }
  ~ResUtilFolderTest() override {
    // An empty root means that no folder was made, so there is nothing to remove.
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  void SetUp() override { ASSERT_FALSE(root.empty()) << "no temporary folder"; }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a test loads it.
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
  }

  void SavePng(const std::string& name) {
    // The empty file is written for its side effect of creating the parent folders; SaveFile then
    // overwrites it.
    WriteFile(name, "");
    ASSERT_TRUE(PatternImage().SaveFile(wxString::FromUTF8(root + "/" + name), wxBITMAP_TYPE_PNG));
  }

  // A 5x3 image with a different colour in each pixel.
  static wxImage PatternImage() {
    wxImage image(5, 3);
    for (int y = 0; y < 3; ++y) {
      // Column, row and their sum feed different channels, so a swap of axes or channels shows.
      // The last pixel, x 4 and y 2, is 160, 140, 16.
      for (int x = 0; x < 5; ++x) image.SetRGB(x, y, 40 * x, 70 * y, 10 + x + y);
    }
    return image;
  }

  void ExpectSamePixels(const wxImage& got, const wxImage& expected) {
    ASSERT_TRUE(got.IsOk());
    ASSERT_EQ(got.GetSize(), expected.GetSize());
    // Compares the raw buffers, 5 x 3 x 3 = 45 bytes for the pattern, with lengths given because
    // pixel bytes may be zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.GetData()),
                          expected.GetWidth() * expected.GetHeight() * 3),
              std::string(reinterpret_cast<const char*>(expected.GetData()),
                          expected.GetWidth() * expected.GetHeight() * 3));
  }

  std::string root;
  std::unique_ptr<kvx_CCompResMgrFolder> folder;
};

TEST_F(ResUtilFolderTest, TwoImageFormReadsATgaFile) {
  const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap = PatternBitmap(7, 3);
  // Type 10 with 32 bits loses nothing, so the result can be compared with the original bitmap
  // instead of one read back.
  WriteFile("textures/wall.tga", TgaBytes(*bitmap, {10, 32, false, false}));
  LoadTwo("textures/wall.tga", folder.get());
  ExpectSplitOf(*bitmap, colour, alpha);
}

TEST_F(ResUtilFolderTest, OneImageFormLoadsAPngThroughTheToolkit) {
  SavePng("icons/help.png");
  wxImage image = OldImage(44);
  kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "ctx", folder.get(), "icons/help.png", image);
  // PNG is lossless, so every byte must match, and nothing of the old image may remain.
  ExpectSamePixels(image, PatternImage());
  EXPECT_TRUE(handler->GetRecords().empty());
}

// A file that the registered handlers do not take: the image is empty, the library makes
// exactly one report (or throws it), and the toolkit logs nothing a tool would pop up.
TEST_F(ResUtilFolderTest, FileThatIsNoImageIsReportedOnce) {
  WriteFile("notes/readme.png", "not an image, only text");
  wxImage image = OldImage(55);
  {
    // The block ends the recording before the other checks, so the former log target is back by
    // then.
    RecordingLog log;
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "the ctx", folder.get(), "notes/readme.png",
                                     image);
    // The first message is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(log.messages.empty()) << "the toolkit logged: " << log.messages[0];
  }
  // Unlike a missing resource, a found one that cannot be loaded costs the caller the old image.
  EXPECT_FALSE(image.IsOk());
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
  EXPECT_EQ(record.severity, 2);
  EXPECT_EQ(record.msg.GetCode(), kCannotLoad);
  // The stored text keeps its placeholder. Entry 0 of the information is the caller's context and
  // entry 1 the resource name, and CalcStdText puts entry 1 in place of [1].
  EXPECT_EQ(record.msg.GetStdText(), "Cannot load image \"[1]\". ");
  EXPECT_EQ(record.msg.GetInfoCount(), 2);
  kvx_CUtilStrBuf item;
  ASSERT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, record.msg.GetInfo().GetChars(), 0));
  EXPECT_EQ(item.GetStr(), "the ctx");
  ASSERT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, record.msg.GetInfo().GetChars(), 1));
  EXPECT_EQ(item.GetStr(), "notes/readme.png");
  EXPECT_EQ(record.msg.CalcStdText(), "Cannot load image \"notes/readme.png\". ");
}

TEST_F(ResUtilFolderTest, FileThatIsNoImageIsThrownWithoutHandler) {
  WriteFile("notes/readme.png", "not an image, only text");
  wxImage image = OldImage(55);
  RecordingLog log;
  try {
    // Without a handler the same message is thrown instead of recorded, and the image is already
    // empty when it arrives.
    kvx_CGuiUtilResUtil::LoadWxImage(nullptr, "the ctx", folder.get(), "notes/readme.png", image);
    ADD_FAILURE() << "nothing was thrown";
  } catch (const kvx_CUtilMsg& msg) {
    EXPECT_EQ(msg.GetCode(), kCannotLoad);
    EXPECT_EQ(msg.CalcStdText(), "Cannot load image \"notes/readme.png\". ");
  }
  EXPECT_FALSE(image.IsOk());
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(ResUtilFolderTest, NamesTheFolderDoesNotHoldLeaveTheImages) {
  WriteFile("inside.tga", TgaBytes(*PatternBitmap(2, 2), {2, 32, false, false}));
  // One name is absent, one climbs above the root, one is absolute and one is empty. All four must
  // behave like a missing resource in both forms, without a report.
  for (const char* name : {"absent.tga", "../inside.tga", "/etc/passwd", ""}) {
    SCOPED_TRACE(name);
    colour = OldImage(11);
    alpha = OldImage(22);
    wxImage image = OldImage(33);
    const unsigned char* data[] = {colour.GetData(), alpha.GetData(), image.GetData()};
    LoadTwo(name, folder.get());
    kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "ctx", folder.get(), name, image);
    ExpectUnchanged(colour, data[0], 11);
    ExpectUnchanged(alpha, data[1], 22);
    ExpectUnchanged(image, data[2], 33);
  }
  EXPECT_TRUE(handler->GetRecords().empty());
}

// Each allocation through the hooks fails in turn: the exception reaches the caller, every
// block comes back, and the images are as before. The last run succeeds.
TEST_F(ResUtilFolderTest, AllocationFailuresInTheTwoImageForm) {
  const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap = PatternBitmap(5, 3);
  WriteFile("wall.tga", TgaBytes(*bitmap, {2, 32, true, false}));
  mem.Add("wall.tga", TgaBytes(*bitmap, {2, 32, true, false}));
  // The explicit vector type gives both managers their common base pointer, which a plain braced
  // list could not deduce.
  for (kvx_CCompResMgr* resMgr : std::vector<kvx_CCompResMgr*>{folder.get(), &mem}) {
    SCOPED_TRACE(resMgr == &mem ? "memory manager" : "folder manager");
    colour = OldImage(11);
    alpha = OldImage(22);
    const unsigned char* colourData = colour.GetData();
    const unsigned char* alphaData = alpha.GetData();
    // Made before the hooks, so that building the name is not among the allocations that fail.
    const kvx_CUtilStr name("wall.tga");
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks,
        [&] {
          kvx_CGuiUtilResUtil::LoadWxImage(handler.Get(), "ctx", resMgr, name, colour, alpha);
        },
        [&] {
          ExpectUnchanged(colour, colourData, 11);
          ExpectUnchanged(alpha, alphaData, 22);
        });
    // Without a single failure the loop would have tested nothing and still passed.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    // Here the last attempt has succeeded, so the images must now hold the split.
    ExpectSplitOf(*bitmap, colour, alpha);
  }
}

// The image is cleared once the manager has answered: a failure before that leaves it as it
// was, a failure after it leaves it empty.
TEST_F(ResUtilFolderTest, AllocationFailuresInTheOneImageForm) {
  SavePng("icons/help.png");
  WriteFile("icons/broken.png", "not an image");
  struct Case {
    const char* name;
    bool withHandler;
  };
  for (const Case& c : {Case{"icons/help.png", true}, Case{"icons/broken.png", true},
                        Case{"icons/broken.png", false}}) {
    SCOPED_TRACE(testing::Message() << c.name << (c.withHandler ? ", handler" : ", no handler"));
    const kvx_CUtilStr info("ctx");
    const kvx_CUtilStr name(c.name);
    long openAllocations;
    {
      // Counts what OpenResource alone allocates, with the arguments the loader uses. The block
      // ends before the second set of hooks is installed, and path and stream are released while
      // the counting still runs.
      kvx_CTestAllocHooks counting;
      kvx_CUtilStr path;
      kvx_CUtilPtr<kvx_CUtilStream> stream;
      bool isCopy = false;
      folder->OpenResource(info, name, true, 0, path, stream, isCopy, 0);
      openAllocations = counting.GetNewCount() + counting.GetNewArrayCount();
    }
    wxImage image = OldImage(66);
    const unsigned char* data = image.GetData();
    kvx_CUtilPtr<kvx_CUtilMsgHandler> ownHandler(c.withHandler ? new kvx_CUtilMsgHandler : nullptr);
    long run = 0;
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks,
        [&] {
          // Only the library's own message is caught; the exception of a failed allocation must
          // get through for the attempt to count as a failure.
          try {
            kvx_CGuiUtilResUtil::LoadWxImage(ownHandler.Get(), info, folder.get(), name, image);
          } catch (const kvx_CUtilMsg&) {
            // thrown by design when there is no handler
          }
        },
        [&] {
          // If opening takes three allocations, failures one to three happen before the image is
          // cleared and leave it alone, and from the fourth on it must be empty.
          if (++run <= openAllocations) {
            ExpectUnchanged(image, data, 66);
          } else {
            EXPECT_FALSE(image.IsOk());
          }
          // A failed attempt may have emptied the image, so the next one gets a fresh one, and the
          // address to compare is read again.
          image = OldImage(66);
          data = image.GetData();
        });
    // Equality is allowed because a load that succeeds may allocate nothing more through the hooks
    // once the resource is open.
    EXPECT_GE(failures, openAllocations);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    if (ownHandler) {
      // Failed attempts add no record, so the broken file leaves one from the last attempt and the
      // good file none.
      EXPECT_EQ(ownHandler->GetRecords().size(), std::string(c.name) == "icons/help.png" ? 0u : 1u)
          << "only the run that did not fail reports";
    }
  }
}
}  // namespace
