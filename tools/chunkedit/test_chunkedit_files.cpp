// The chunk editor and the files on disk, as a careless user or another program treats them:
// modes, owners, links, read-only files, files changed behind the editor's back, failed saves,
// and things that are no chunk file at all.
#include <wx/wx.h>

#include "test_chunkedit_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filedlg.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chunkedit_doc.h"
#include "gui/util/gui_util_cmdid.h"
#include "support/test_focus.h"
#include "support/test_pump.h"

namespace {
// nobody and nogroup on Debian: a user the tests may become when they run as root.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Its one entry has a name that kSampleText lacks, so DocNames and the bytes on disk both tell
// which of the two texts is in play.
const char kOtherText[] = "other = 1;\n";

// The effective user counts here, since the kernel checks file permissions by it and not by the
// real user.
bool IsRoot() {
  return ::geteuid() == 0;
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A failed
// stat gives 0, which equals none of the modes the tests expect, so a missing file fails the
// comparison.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs body in a child process, as kOtherUser when this process is root; body's result, or -1.
// The child runs no toolkit code: body uses a document alone. The result comes through a pipe:
// under a memory checker the child's exit status is the checker's.
int RunInChild(const std::function<int()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Stays 100 when the child cannot become the other user. The bodies in this file return 0 to
    // 6, so that case cannot be mistaken for one of their results.
    unsigned char result = 100;
    // The groups go first: once setuid has given up root, the process may no longer change them,
    // and a group left from root could still open files to the child.
    if (!IsRoot() ||
        (::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0)) {
      // One byte goes through the pipe, so a body must return 0 to 255 and cannot report a
      // negative number.
      result = static_cast<unsigned char>(body());
    }
    ::_exit(::write(channel[1], &result, 1) == 1 ? 0 : 1);
  }
  ::close(channel[1]);
  unsigned char result = 0;
  // The parent has closed its own write end by now, so a child that dies before writing gives end
  // of file here instead of an endless wait. told is then false and the caller gets -1, as it does
  // when fork fails.
  const bool told = child > 0 && ::read(channel[0], &result, 1) == 1;
  ::close(channel[0]);
  // Reaps the child so that no zombie stays behind. Its status is ignored, because the result
  // already came through the pipe.
  if (child > 0) ::waitpid(child, nullptr, 0);
  return told ? result : -1;
}

// Sets the process's umask for a scope.
class ScopedUmask {
 public:
  // The call that sets the mask also returns the previous one, so setting and remembering are a
  // single step.
  explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
  // A copy would set the old mask a second time, at the end of its own scope.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(old); }

 private:
  mode_t old;
};
}  // namespace

TEST_F(ChunkEditTest, SavingKeepsTheFilesMode) {
  // The modes differ in what group and others may do. A save that made a new file under a usual
  // umask of 022 would turn 0664 into 0644 and fail the first round.
  for (const mode_t mode : {0664, 0600, 0640, 0604}) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // Every round adds an entry, so the chunk differs from what the last round left on disk and
    // the reread below cannot pass on old contents.
    SendCommand(CmdIdNewBelow);
    ASSERT_TRUE(frame->Save()) << std::oct << mode;
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    int format = 0;
    kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(path, format);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->IsEqual(*frame->GetDoc().GetChunk())) << std::oct << mode;
  }
  // A temporary file left by one of the four saves would show up here as a second entry.
  EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"level.ryx"});
}

TEST_F(ChunkEditTest, ANewFileGetsTheModeTheUmaskGives) {
  for (const mode_t mask : {022, 002, 077, 027}) {
    // The mask is printed in decimal, so 022 gives new-18.ryx and 077 gives new-63.ryx. Each round
    // needs a name of its own, as a file that exists would keep its mode.
    const std::string file = folder + "/new-" + std::to_string(mask) + ".ryx";
    {
      // The mask holds for the save alone and is back to the old one before the mode is checked.
      const ScopedUmask umask(mask);
      ASSERT_TRUE(frame->SaveAs(kvx_CUtilStr(file))) << std::oct << mask;
    }
    // For example, 0666 with mask 022 gives 0644, and with mask 027 gives 0640.
    EXPECT_EQ(ModeOf(file), 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(ChunkEditTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
  const std::string real = folder + "/real";
  const std::string target = real + "/target.ryx";
  const std::string link = folder + "/link.ryx";
  ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
  WriteBytes(target, kSampleText);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // A relative link is resolved from the folder that holds it, not from the working directory, so
  // the save has to find real/target.ryx under folder.
  ASSERT_EQ(::symlink("real/target.ryx", link.c_str()), 0);
  ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(link)));
  SendCommand(CmdIdNewBelow);
  ASSERT_TRUE(frame->Save());

  struct stat info {};
  // lstat looks at the link itself. stat would follow it and report a regular file even when the
  // link is intact.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  char pointsAt[64] = {};
  // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is held back.
  // The 15 is the length of "real/target.ryx".
  EXPECT_EQ(::readlink(link.c_str(), pointsAt, sizeof pointsAt - 1), 15);
  EXPECT_STREQ(pointsAt, "real/target.ryx");
  int format = 0;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(target, format);
  ASSERT_TRUE(reread);
  EXPECT_TRUE(reread->IsEqual(*frame->GetDoc().GetChunk()));
  EXPECT_EQ(ModeOf(target), 0640u);
  // The temporary file went beside the target, and went.
  EXPECT_EQ(EntriesOf(real), std::vector<std::string>{"target.ryx"});
  EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"level.ryx", "link.ryx", "real"}));
  // The file that was open before the link has to be untouched by the save.
  EXPECT_EQ(ReadBytes(path), kSampleText);
}

TEST_F(ChunkEditTest, TheSuperuserSavingAFileOfAnotherOwnerKeepsTheOwner) {
  if (!IsRoot()) {
    GTEST_SKIP() << "only the superuser may give a file another owner: run the test as root to "
                    "check that a save keeps the owner and group";
  }
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  SendCommand(CmdIdNewBelow);
  ASSERT_TRUE(frame->Save());
  const struct stat info = StatOf(path);
  EXPECT_EQ(info.st_uid, kOtherUser);
  EXPECT_EQ(info.st_gid, kOtherGroup);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The checks above would also pass if the save had left the file alone, so this one shows that
  // the new contents arrived.
  EXPECT_TRUE(ReadBytes(path).find("new_entry") != std::string::npos);
}

TEST_F(ChunkEditTest, AReadOnlyFileIsNotReplacedAndSaveAsIsOffered) {
  // The superuser may write it anyway; the editor goes by its mode then.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  SendCommand(CmdIdNewBelow);

  // Starts as the opposite of what is expected, so the check below cannot pass unless Save really
  // returned false.
  bool saved = true;
  wxString message;
  wxTEST_DIALOG(saved = frame->Save(), AnswerBox(wxID_NO, message));
  EXPECT_FALSE(saved);
  EXPECT_TRUE(message.Contains("read-only")) << message;
  EXPECT_TRUE(message.Contains("another name")) << message;
  EXPECT_EQ(ReadBytes(path), kSampleText);
  // The refused save leaves the edit unsaved, which the second attempt below relies on.
  EXPECT_TRUE(TitleDirty());

  const std::string copy = folder + "/copy.ryx";
  // The dialogs are expected in this order: the box is answered with yes, then the file dialog
  // returns the copy's path.
  wxTEST_DIALOG(saved = frame->Save(), AnswerBox(wxID_YES, message),
                wxExpectModal<wxFileDialog>(copy));
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadBytes(path), kSampleText);
  EXPECT_EQ(ModeOf(path), 0444u);
  // After saving under another name the document belongs to the copy, and the read-only original
  // is no longer its file.
  EXPECT_EQ(frame->GetDoc().GetPath().GetView(), copy);
  int format = 0;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(copy, format);
  ASSERT_TRUE(reread);
  EXPECT_TRUE(reread->IsEqual(*frame->GetDoc().GetChunk()));
}

TEST_F(ChunkEditTest, AFileOnlyItsOwnerMayWriteIsReadOnlyToAnotherUser) {
  if (!IsRoot()) {
    GTEST_SKIP() << "becoming another user needs root; as this user, the read-only test above "
                    "already goes through the permission check";
  }
  // Readable by everyone, writable by its owner only; a file of the other user beside it.
  const std::string own = folder + "/own.ryx";
  WriteBytes(own, kSampleText);
  ASSERT_EQ(::chown(own.c_str(), kOtherUser, kOtherGroup), 0);
  // mkdtemp makes the folder with mode 0700, which would keep the other user from even reaching
  // the files. Write permission for all also lets that user create files beside own.ryx, so
  // SaveFree is a fair answer for it.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Each early return has its own number, so a failed comparison below tells which step went
  // wrong.
  const int result = RunInChild([&] {
    kvx_CChunkEditDoc doc;
    std::string error;
    kvx_CChunkEditDoc::BrokenText broken;
    if (doc.Open(kvx_CUtilStr(path), error, broken) != kvx_CChunkEditDoc::OpenChunk) return 1;
    if (doc.CheckSave(kvx_CUtilStr(path)) != kvx_CChunkEditDoc::SaveReadOnly) return 2;
    if (doc.CheckSave(kvx_CUtilStr(own)) != kvx_CChunkEditDoc::SaveFree) return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ChunkEditTest, AFileChangedOnDiskIsOverwrittenReloadedOrKeptAsTheUserSays) {
  // saved is what Save has to return for the answer, and reloaded tells whether the document takes
  // on the contents from disk.
  struct Case {
    const char* name;
    int answer;
    bool saved;
    bool reloaded;
  } const cases[] = {
      {"cancel", wxID_CANCEL, false, false},
      {"overwrite", wxID_YES, true, false},
      {"reload", wxID_NO, false, true},
  };
  for (const Case& c : cases) {
    // Puts the sample back and opens it anew, since the round before may have left other contents
    // on disk and other entries in the document.
    WriteBytes(path, kSampleText);
    ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path))) << c.name;
    SendCommand(CmdIdNewBelow);
    const std::vector<std::string> edited = DocNames();
    WriteBytes(path, kOtherText);

    // Starts as the opposite of the expected value, so a Save that never ran is noticed.
    bool saved = !c.saved;
    wxString message;
    wxTEST_DIALOG(saved = frame->Save(), AnswerBox(c.answer, message));
    EXPECT_TRUE(message.Contains("changed on disk")) << c.name << ": " << message;
    EXPECT_EQ(saved, c.saved) << c.name;
    if (c.saved) {
      int format = 0;
      kvx_CUtilPtr<kvx_CUtilRyxChunk> reread = ReadChunkFile(path, format);
      ASSERT_TRUE(reread) << c.name;
      EXPECT_EQ(NamesOf(*reread), edited) << c.name;
    } else {
      EXPECT_EQ(ReadBytes(path), kOtherText) << c.name;
    }
    EXPECT_EQ(DocNames(), c.reloaded ? std::vector<std::string>{"other"} : edited) << c.name;
    EXPECT_EQ(frame->GetTextView()->GetValue().Contains("other = 1;"), c.reloaded) << c.name;
    // Only cancel leaves unsaved edits: overwriting has written them and reloading has dropped
    // them.
    EXPECT_EQ(TitleDirty(), !c.saved && !c.reloaded) << c.name;
  }
}

TEST_F(ChunkEditTest, EachWayOfChangingTheFileOnDiskIsNoticed) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
  } const cases[] = {
      {"rewritten in place", [](const std::string& file) { WriteBytes(file, kOtherText); }},
      {"replaced by another file of the same size",
       [](const std::string& file) {
         WriteBytes(file + ".new", kSampleText);
         // The bytes and the size match the old file, so comparing contents would see no change,
         // but the name now leads to a different file. A failed ASSERT in this lambda ends the
         // lambda alone, not the test.
         ASSERT_EQ(::rename((file + ".new").c_str(), file.c_str()), 0);
       }},
      {"touched: the same bytes, a later modification time",
       [](const std::string& file) {
         // The access time is left as it is and the modification time moves on by a whole second,
         // so the difference shows even where times are kept in coarse steps.
         const timespec times[2] = {{0, UTIME_OMIT}, {StatOf(file).st_mtim.tv_sec + 1, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    WriteBytes(path, kSampleText);
    ASSERT_TRUE(frame->OpenFile(kvx_CUtilStr(path))) << c.name;
    c.change(path);
    wxString message;
    // Nothing was edited in this test, yet the save has to ask: the question depends on the file,
    // not on unsaved changes. Cancel leaves the file as changed.
    wxTEST_DIALOG(frame->Save(), AnswerBox(wxID_CANCEL, message));
    EXPECT_TRUE(message.Contains("changed on disk")) << c.name << ": " << message;
  }
}

TEST_F(ChunkEditTest, ActivatingTheWindowAgainAsksToReloadAFileChangedOnDisk) {
  wxFrame* other = OtherWindow();
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));
  SendCommand(CmdIdNewBelow);
  const std::vector<std::string> edited = DocNames();
  WriteBytes(path, kOtherText);

  // Kept: the edits stay, and the same change is not asked about again.
  wxString message;
  // The question comes when the editor's window becomes active, so another window has to take the
  // focus first.
  ASSERT_TRUE(kvx_TestFocus(other));
  // The focus change itself brings up the box, so it has to run inside wxTEST_DIALOG.
  wxTEST_DIALOG(EXPECT_TRUE(kvx_TestFocus(frame->GetTree())), AnswerBox(wxID_NO, message));
  EXPECT_TRUE(message.Contains("changed on disk. Reload it?")) << message;
  EXPECT_TRUE(message.Contains("unsaved changes")) << message;
  EXPECT_EQ(DocNames(), edited);
  ASSERT_TRUE(kvx_TestFocus(other));
  ASSERT_TRUE(kvx_TestFocus(frame->GetTree()));  // any box here fails the test
  EXPECT_EQ(DocNames(), edited);

  // Changed once more, and reloaded.
  WriteBytes(path, std::string(kOtherText) + "more = 2;\n");
  // A new change has to be asked about even though the one before was declined.
  ASSERT_TRUE(kvx_TestFocus(other));
  wxTEST_DIALOG(EXPECT_TRUE(kvx_TestFocus(frame->GetTree())), AnswerBox(wxID_YES, message));
  EXPECT_EQ(DocNames(), (std::vector<std::string>{"other", "more"}));
  EXPECT_FALSE(TitleDirty());
}

TEST_F(ChunkEditTest, ASaveIntoAFolderThatMayNotBeWrittenKeepsTheOldFile) {
  // As root, the child is another user, to whom the folder is read-only; the file is its own.
  if (IsRoot()) {
    // With the file its own, the child may write it, so the folder is the one obstacle left.
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // Taken before the fork, so the child compares its error with the system's text for a denied
  // permission.
  const std::string expectedReason = std::strerror(EACCES);
  const int result = RunInChild([&] {
    kvx_CChunkEditDoc doc;
    std::string error;
    kvx_CChunkEditDoc::BrokenText broken;
    if (doc.Open(kvx_CUtilStr(path), error, broken) != kvx_CChunkEditDoc::OpenChunk) return 1;
    // Edits the document directly, as no window exists in the child, so that there is something to
    // lose when the save fails.
    doc.New({}, 0);
    // The check goes by the file, which is writable, so the folder's refusal shows only in SaveAs.
    if (doc.CheckSave(kvx_CUtilStr(path)) != kvx_CChunkEditDoc::SaveFree) return 2;
    if (doc.SaveAs(kvx_CUtilStr(path), error)) return 3;
    // What failed, and why.
    if (error.find("cannot create a temporary file") == std::string::npos) return 4;
    if (error.find(expectedReason) == std::string::npos) return 5;
    // A failed save must not mark the edits as saved.
    return doc.IsDirty() ? 0 : 6;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), kSampleText);
  EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"level.ryx"});
}

TEST_F(ChunkEditTest, OpeningWhatIsNoFileOrTooLargeChangesNothing) {
  const std::string fifo = folder + "/pipe.ryx";
  // A plain open for reading waits on a FIFO until a writer comes, so an editor that did not look
  // at the kind of file first could hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Sparse: 30 GB that take no room on disk.
  const std::string huge = folder + "/huge.ryx";
  {
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // 30 shifted by 30 is 32212254720 bytes, which a 32-bit int cannot hold, hence the 64-bit
    // type.
    EXPECT_EQ(::ftruncate(fd, std::int64_t(30) << 30), 0);
    ::close(fd);
  }
  struct Case {
    std::string file;
    const char* says;
  } const cases[] = {
      {fifo, "a FIFO"},
      {folder, "a folder"},
      {"/dev/zero", "a device"},
      {huge, "files of up to"},
  };
  // An unsaved edit is at stake, so the loop can check that a failed open keeps it and the dirty
  // mark.
  SendCommand(CmdIdNewBelow);
  const std::vector<std::string> names = DocNames();
  const wxString text = frame->GetTextView()->GetValue();
  for (const Case& c : cases) {
    bool opened = true;
    wxString message;
    wxTEST_DIALOG(opened = frame->OpenFile(kvx_CUtilStr(c.file)), AnswerBox(wxID_OK, message));
    EXPECT_FALSE(opened) << c.file;
    EXPECT_TRUE(message.Contains(c.file)) << message;
    EXPECT_TRUE(message.Contains(c.says)) << message;
    EXPECT_EQ(DocNames(), names) << c.file;
    EXPECT_EQ(frame->GetTextView()->GetValue(), text) << c.file;
    EXPECT_EQ(frame->GetDoc().GetPath().GetView(), path) << c.file;
    EXPECT_TRUE(TitleDirty()) << c.file;
  }
}

TEST_F(ChunkEditTest, OpeningAnotherFileAsksAboutTheUnsavedChangesFirst) {
  const std::string other = folder + "/other.ryx";
  WriteBytes(other, kOtherText);
  SendCommand(CmdIdNewBelow);
  const std::vector<std::string> edited = DocNames();
  wxString message;
  // Cancel: no file dialog, nothing changes (the safety net fails the test on any other box).
  wxTEST_DIALOG(SendCommand(wxID_OPEN), AnswerBox(wxID_CANCEL, message));
  EXPECT_TRUE(message.Contains("Save the changes")) << message;
  EXPECT_EQ(DocNames(), edited);
  EXPECT_TRUE(TitleDirty());

  // Yes: saved first, then the other file is open.
  wxTEST_DIALOG(SendCommand(wxID_OPEN), AnswerBox(wxID_YES, message),
                wxExpectModal<wxFileDialog>(other));
  EXPECT_EQ(DocNames(), std::vector<std::string>{"other"});
  int format = 0;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> saved = ReadChunkFile(path, format);
  ASSERT_TRUE(saved);
  // The edits have to be in the first file, not dropped when the second one was opened.
  EXPECT_EQ(NamesOf(*saved), edited);
}
