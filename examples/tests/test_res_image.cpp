// The resource image example on a folder of its own: a TGA that the engine writes shows as its
// colour and its alpha, and a resource that cannot be shown gets the line that says why.
#include <wx/app.h>
// The example is a whole program; its application macro would make a second main here.
#undef wxIMPLEMENT_APP
#define wxIMPLEMENT_APP(app) static_assert(true, "")
#include "res_image.cpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/test_pump.h"
#include "util/image/util_tgawork.h"
#include "util/stream/util_memstream.h"

namespace {
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// A different colour and alpha in every pixel.
std::uint32_t PixelAt(int x, int y) {
  return kvx_CUtilBitmap::MakePixel(40 * x, 70 * y, 10 + x + y, 30 + 50 * y + x);
}

class ResImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvx_resimage_XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data())) << "no temporary folder";
    root = pattern;
    std::filesystem::create_directories(root + "/textures");
    resMgr = std::make_unique<kvx_CCompResMgrFolder>(kvx_CUtilStr(root));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    kvx_TestPumpPending();
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
  }

  // The pattern as the engine writes it: a 32-bit TGA stored bottom row first.
  static std::string PatternTga() {
    const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) bitmap->GetRow(y)[x] = PixelAt(x, y);
    }
    const kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
    EXPECT_TRUE(kvx_CUtilTgaWork::Write(nullptr, {}, stream.Get(), *bitmap, {2, 32, false, false}));
    return stream->GetBytes();
  }

  void Show(const char* name) {
    frame = new ResImageFrame(resMgr.get(), name);
    frame->Show();
  }

  std::string root;
  std::unique_ptr<kvx_CCompResMgrFolder> resMgr;
  ResImageFrame* frame = nullptr;
};

TEST_F(ResImageTest, ShowsTheColourAndTheAlphaOfATga) {
  WriteFile("textures/crate.tga", PatternTga());
  Show("textures/crate.tga");
  ASSERT_TRUE(frame->GetColorView());
  ASSERT_TRUE(frame->GetAlphaView());
  EXPECT_FALSE(frame->GetNote());
  const wxImage color = frame->GetColorView()->GetBitmap().ConvertToImage();
  const wxImage alpha = frame->GetAlphaView()->GetBitmap().ConvertToImage();
  ASSERT_EQ(color.GetSize(), wxSize(kWidth, kHeight));
  ASSERT_EQ(alpha.GetSize(), wxSize(kWidth, kHeight));
  // Top row on top, whatever the file's origin; the alpha as grey.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      const std::uint32_t pixel = PixelAt(x, y);
      EXPECT_EQ(color.GetRed(x, y), pixel & 0xFF);
      EXPECT_EQ(color.GetGreen(x, y), pixel >> 8 & 0xFF);
      EXPECT_EQ(color.GetBlue(x, y), pixel >> 16 & 0xFF);
      EXPECT_EQ(alpha.GetRed(x, y), pixel >> 24);
      EXPECT_EQ(alpha.GetGreen(x, y), pixel >> 24);
      EXPECT_EQ(alpha.GetBlue(x, y), pixel >> 24);
    }
  }
}

TEST_F(ResImageTest, AResourceTheFolderDoesNotHoldIsSaidSo) {
  Show("textures/missing.tga");
  EXPECT_FALSE(frame->GetColorView());
  ASSERT_TRUE(frame->GetNote());
  EXPECT_EQ(frame->GetNote()->GetLabel(), "No such resource");
}

// The TGA reader's own report, in the text a user reads.
TEST_F(ResImageTest, AFileThatIsNoTgaShowsTheReadersReport) {
  WriteFile("textures/notes.tga", "plain text, no image");
  Show("textures/notes.tga");
  EXPECT_FALSE(frame->GetColorView());
  ASSERT_TRUE(frame->GetNote());
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  const kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("plain text, no image"));
  EXPECT_FALSE(kvx_CUtilTgaWork::Read(handler.Get(), "textures/notes.tga", stream.Get(), false));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(frame->GetNote()->GetLabel(),
            kvx_GuiInterfWxStrOfEngStr(handler->GetRecords()[0].msg.CalcStdText()));
}
}  // namespace
