// The chunk editor when things fail inside it: an exception out of any handler becomes a box
// that names the action and the reason, and the editor goes on with the document and its
// unsaved text; a texture too large to decode gets a note in the preview instead.
#include <wx/wx.h>

#include "test_chunkedit_fixture.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "chunkedit_preview.h"
#include "gui/util/gui_util_cmdid.h"
#include "support/alloc_hooks.h"
#include "support/test_focus.h"
#include "support/test_pump.h"
#include "util/msg/util_msg.h"

namespace {
// A command no menu offers, for handlers the tests bind themselves.
constexpr int kTestCommand = wxID_HIGHEST + 500;

std::string Le16(unsigned value) {
  return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

std::string Be32(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16 & 0xFF), char(value >> 8 & 0xFF), char(value & 0xFF)};
}

std::string TgaHeader(int type, unsigned width, unsigned height, int bits) {
  return std::string(2, '\0') + char(type) + std::string(9, '\0') + Le16(width) + Le16(height) +
         char(bits) + char(0x20);  // top row first
}

// A grey run-length encoded TGA, every pixel the same: a few bytes per row, whatever the width.
std::string UniformGreyTga(unsigned width, unsigned height) {
  std::string row;
  for (unsigned left = width; left > 0;) {
    const unsigned run = left < 128 ? left : 128;
    row += char(0x80 | (run - 1));
    row += char(0x7F);
    left -= run;
  }
  std::string file = TgaHeader(11, width, height, 8);
  file.reserve(file.size() + row.size() * height);
  for (unsigned y = 0; y < height; ++y) file += row;
  return file;
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// The start of a PNG file: signature and header chunk, nothing to decode.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  const std::string chunk = "IHDR" + Be32(width) + Be32(height) + std::string{8, 2, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + chunk + Be32(Crc32(chunk));
}

// Fails the way its case says, from inside an event handler.
void Throw(int what) {
  switch (what) {
    case 0:
      throw std::bad_alloc();
    case 1:
      throw kvx_CUtilMsg("test.failure", "The test's own engine message.");
    case 2:
      throw std::runtime_error("the disk is on fire");
    default:
      throw 42;
  }
}
}  // namespace

TEST_F(ChunkEditTest, AnExceptionFromAnyHandlerBecomesABoxAndTheEditorGoesOn) {
  struct Case {
    int what;
    const char* says;
  } const cases[] = {
      {0, "The command failed: out of memory."},
      {1, "The command failed: The test's own engine message."},
      {2, "The command failed: the disk is on fire."},
      {3, "The command failed: an unexpected error."},
  };
  int what = 0;
  const auto thrower = [&what](wxCommandEvent&) { Throw(what); };
  frame->Bind(wxEVT_MENU, thrower, kTestCommand);
  SendCommand(CmdIdNewBelow);
  const std::vector<std::string> names = DocNames();
  const wxString text = frame->GetTextView()->GetValue();
  for (const Case& c : cases) {
    what = c.what;
    // Sent at once, and queued for idle time: a queued event's exception would leave the main
    // loop and end the program if only the toolkit's own catch were there.
    wxString message;
    wxTEST_DIALOG(SendCommand(kTestCommand), AnswerBox(wxID_OK, message));
    EXPECT_TRUE(message.StartsWith(c.says)) << message;
    EXPECT_TRUE(message.Contains("unsaved changes are kept")) << message;
    message.clear();
    wxTEST_DIALOG(
        {
          frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kTestCommand));
          EXPECT_TRUE(kvx_TestPumpUntil([&] { return !message.empty(); }));
        },
        AnswerBox(wxID_OK, message));
    EXPECT_TRUE(message.StartsWith(c.says)) << message;
    EXPECT_EQ(DocNames(), names);
    EXPECT_EQ(frame->GetTextView()->GetValue(), text);
    EXPECT_TRUE(TitleDirty());
  }
  frame->Unbind(wxEVT_MENU, thrower, kTestCommand);
}

TEST_F(ChunkEditTest, APasteThatRunsOutOfMemoryAnywhereKeepsTheDocument) {
  // Two entries on the clipboard: a paste could stop between them.
  frame->GetTree()->SelectEntry({}, 3);
  SendCommand(CmdIdCopy);
  frame->GetTree()->SelectEntry({}, 1);
  SendCommand(CmdIdCopyAdd);
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = frame->GetDoc().GetChunk()->CalcCopy();
  frame->GetTree()->SelectEntry({}, 3);
  SendCommand(CmdIdPasteAbove);
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> after = frame->GetDoc().GetChunk()->CalcCopy();
  ASSERT_EQ(after->GetCount(), before->GetCount() + 2);

  kvx_CTestAllocHooks hooks;
  long failures = 0;
  for (long n = 1; n < 10000; ++n) {
    ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
    frame->GetTree()->SelectEntry({}, 3);
    hooks.FailAt(n);
    wxString message;
    wxTEST_DIALOG(SendCommand(CmdIdPasteAbove), AnswerBox(wxID_OK, message).Optional());
    const bool failed = hooks.HasFailed();
    hooks.FailAt(0);
    // What the user has: the text when it holds edits the chunk does not, else the chunk; the
    // list shows the same, and it is all of the paste or none of it.
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> shown = frame->GetTextView()->StoreSilent();
    ASSERT_TRUE(shown) << n;
    if (!frame->GetTextView()->IsModified()) {
      EXPECT_TRUE(shown->IsEqual(*frame->GetDoc().GetChunk())) << n;
    }
    std::vector<std::string> listed;
    for (int i = 0; i < frame->GetTree()->GetTopCount(); ++i) {
      listed.emplace_back(frame->GetTree()->GetTopLabel(i).BeforeFirst(' ').utf8_string());
    }
    EXPECT_EQ(listed, NamesOf(*shown)) << n;
    if (!failed) {
      EXPECT_TRUE(message.empty()) << message;
      EXPECT_TRUE(shown->IsEqual(*after));
      break;
    }
    ++failures;
    EXPECT_TRUE(message.StartsWith("\"Paste above\" failed: out of memory."))
        << n << ": " << message;
    EXPECT_TRUE(shown->IsEqual(*before) || shown->IsEqual(*after)) << n;
  }
  EXPECT_GT(failures, 0);
}

TEST_F(ChunkEditTest, AKeyWhoseCommandRunsOutOfMemoryIsReportedAndWorksNextTime) {
  frame->GetTree()->SelectEntry({}, 1);
  SendCommand(CmdIdCopy);
  const std::vector<std::string> names = DocNames();
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));
  kvx_CTestAllocHooks hooks;
  wxString message;
  // The key reaches the handler from inside the toolkit's callback.
  wxTEST_DIALOG(
      {
        hooks.FailAt(1);
        wxUIActionSimulator().Char('V', wxMOD_CONTROL);
        EXPECT_TRUE(kvx_TestPumpUntil([&] { return !message.empty(); }));
      },
      AnswerBox(wxID_OK, message));
  EXPECT_TRUE(hooks.HasFailed());
  EXPECT_TRUE(message.StartsWith("\"Paste above\" failed: out of memory.")) << message;
  EXPECT_EQ(DocNames(), names);
  KeyOnList(0, 'V', wxMOD_CONTROL);
  EXPECT_TRUE(kvx_TestPumpUntil([&] { return DocNames().size() == names.size() + 1; }));
}

TEST_F(ChunkEditTest, TypingThatRunsOutOfMemoryKeepsTheText) {
  ASSERT_TRUE(kvx_TestFocus(frame->GetTextView()));
  frame->GetTextView()->SetInsertionPointEnd();
  kvx_CTestAllocHooks hooks;
  wxString message;
  wxTEST_DIALOG(
      {
        hooks.FailAt(1);
        wxUIActionSimulator().Text("added = 1;");
        EXPECT_TRUE(kvx_TestPumpUntil(
            [&] { return frame->GetTextView()->GetValue().EndsWith("added = 1;"); }));
      },
      AnswerBox(wxID_OK, message));
  EXPECT_TRUE(hooks.HasFailed());
  EXPECT_TRUE(message.StartsWith("Typing failed: out of memory.")) << message;
  EXPECT_TRUE(TitleDirty());
  ASSERT_TRUE(frame->Save());
  int format = 0;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(path, format);
  ASSERT_TRUE(reread);
  EXPECT_NE(reread->FindField("added"), nullptr);
}

TEST_F(ChunkEditTest, ATextureTooLargeToDecodeGetsANoteInThePreview) {
  WriteBytes(folder + "/huge.tga", UniformGreyTga(65535, 8192));  // 8 MB, 2 GB of pixels
  WriteBytes(folder + "/huge.png", PngHeader(65535, 65535));
  WriteBytes(folder + "/small.tga", TgaHeader(3, 4, 2, 8) + std::string(8, '\x40'));
  WriteBytes(path,
             "huge_tga = \"huge.tga\";\n"
             "huge_png = \"huge.png\";\n"
             "small = \"small.tga\";\n");
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path)));
  struct Case {
    int entry;
    bool shown;
    const char* status;
  } const cases[] = {
      {0, false, "Too large to preview: 65535 x 8192 pixels"},
      {1, false, "Too large to preview: 65535 x 65535 pixels"},
      {2, true, ""},
  };
  for (const Case& c : cases) {
    frame->GetTree()->SelectEntry({}, c.entry);
    EXPECT_EQ(frame->GetPreview()->HasImage(), c.shown) << c.entry;
    EXPECT_TRUE(frame->GetPreview()->GetStatus().StartsWith(c.status))
        << frame->GetPreview()->GetStatus();
  }
}
