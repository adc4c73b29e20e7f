// The folder resource manager: names resolve inside the root only, a refused name is a missing
// resource, and a found one comes as a readable stream and the file's real path. Every test of
// the manager runs twice: resolved by the kernel (openat2) and by the manager's own walk.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "resmgr_withoutopenat2.h"
#include "support/test_deadline.h"
#include "util/image/util_tgawork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

namespace {
std::string Std(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}

std::string RealPathOf(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// base/root/ holds the resources; base/ beside it holds what must stay out of reach.
class FolderResMgr : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "kvx_resmgr_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data())) << std::strerror(errno);
    base = pattern;
    root = base + "/root";
    MakeDir(root);
    MakeDir(root + "/a");
    MakeDir(root + "/a/b");
    WriteFile(root + "/a/b/img.txt", "nested");
    WriteFile(root + "/top.txt", "top");
    WriteFile(base + "/x", "outside");
    Link("a/b/img.txt", root + "/inlink");
    Link("/etc/passwd", root + "/outlink");
    Link("/etc", root + "/outdir");
    Link("..", root + "/up");
    Link(base + "/x", root + "/a/sidelink");
    Link(root, base + "/rootlink");
    Link("inlink", root + "/chain");  // a link to a link inside
    Link("a", root + "/alink");       // a link to a folder inside
    Link("../../top.txt", root + "/a/b/uplink");
    Link(root + "/top.txt", root + "/absin");
    Link("/top.txt", root + "/abstop");
    WriteFile(base + "/top.txt", "outside");
    Link("../top.txt", root + "/uptop");
    Link("../root/top.txt", root + "/outandback");
    Link("loop", root + "/loop");
    ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0) << std::strerror(errno);
    Link("../fifo", root + "/a/fifolink");
    MakeSocket(root + "/sock");
  }
  void TearDown() override { std::system(("rm -rf '" + base + "'").c_str()); }

  static void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; }
  static void Link(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    ASSERT_EQ(bound, 0) << path << ": " << std::strerror(errno);
  }

  struct Opened {
    bool found;
    std::string path;
    kvx_CUtilPtr<kvx_CUtilStream> stream;
    bool isCopy;
  };
  // Called as the resource image loader calls it, with out values that must be overwritten.
  Opened Open(kvx_CCompResMgr& mgr, const std::string& name, bool needPath = true,
              int variant = kvx_CCompResMgr::VariantBase, int mode = kvx_CCompResMgr::ModeRead) {
    kvx_CUtilStr path;
    kvx_CUtilPtr<kvx_CUtilStream> stream(new kvx_CUtilMemStream("stale"));
    bool isCopy = true;
    const bool found = mgr.OpenResource("ctx", kvx_CUtilStr(std::string_view(name)), needPath,
                                        variant, path, stream, isCopy, mode);
    return {found, Std(path), stream, isCopy};
  }

  std::string base;
  std::string root;
};

TEST_F(FolderResMgr, FindsFilesInsideTheRootAndGivesTheirRealPaths) {
  struct Case {
    const char* name;
    const char* file;  // the real file, from the root
    const char* content;
  };
  const std::vector<Case> cases = {
      {"top.txt", "top.txt", "top"},       {"a/b/img.txt", "a/b/img.txt", "nested"},
      {"inlink", "a/b/img.txt", "nested"},  // a link that stays inside is followed
      {"chain", "a/b/img.txt", "nested"},  {"alink/b/img.txt", "a/b/img.txt", "nested"},
      {"a/b/uplink", "top.txt", "top"},  // ".." in a link, not above the root
  };
  for (const std::string& rootPath : {root, base + "/rootlink"}) {
    kvx_CCompResMgrFolder mgr(kvx_CUtilStr(rootPath.c_str()));
    for (const Case& c : cases) {
      SCOPED_TRACE(rootPath + " " + c.name);
      const Opened opened = Open(mgr, c.name);
      ASSERT_TRUE(opened.found);
      ASSERT_TRUE(opened.stream);
      EXPECT_FALSE(opened.isCopy);
      EXPECT_EQ(opened.path, RealPathOf(root + "/" + c.file));
      EXPECT_EQ(Std(kvx_CUtilUnicodeStream::ReadCompleteStrSimple(opened.stream.Get())), c.content);
      EXPECT_EQ(Std(mgr.Resolve(c.name)), opened.path);
    }
  }
}

TEST_F(FolderResMgr, RefusedNamesBehaveAsMissingResources) {
  const std::string absoluteInside = root + "/top.txt";
  const std::vector<std::string> names = {
      "/etc/passwd",
      absoluteInside,  // absolute even when it points inside
      "../x",
      "a/../../x",
      "a/../top.txt",  // ".." is refused wherever it leads
      "./top.txt",
      "a//b/img.txt",
      "a/b/img.txt/",
      "",
      std::string("top.txt\0.png", 12),
      "outlink",        // a link to a file outside
      "outdir/passwd",  // through a link to a folder outside
      "up/x",           // through a link to the root's parent
      "uptop",
      "outandback",  // ".." never goes above the root, even to come back
      "a/sidelink",
      "absin",  // an absolute link leads out, whatever it names
      "abstop",
      "loop",
      "a",  // a folder is not a resource
      "alink",
      "fifo",  // nor is a FIFO (opening it must not wait for a writer), nor a socket
      "a/fifolink",
      "sock",
      "top.txt/x",
      "missing.txt",
  };
  const kvx_CTestDeadline deadline(20, "opening a FIFO as a resource");
  kvx_CCompResMgrFolder mgr(kvx_CUtilStr(root.c_str()));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Opened opened = Open(mgr, name);
    EXPECT_FALSE(opened.found);
    EXPECT_FALSE(opened.stream);
    EXPECT_EQ(opened.path, "");
    EXPECT_FALSE(opened.isCopy);
    EXPECT_TRUE(mgr.Resolve(kvx_CUtilStr(std::string_view(name))).IsEmpty());
  }
}

TEST_F(FolderResMgr, AMissingRootHoldsNothing) {
  kvx_CCompResMgrFolder mgr(kvx_CUtilStr((base + "/none").c_str()));
  EXPECT_FALSE(Open(mgr, "top.txt").found);
  kvx_CCompResMgrFolder empty{kvx_CUtilStr()};
  EXPECT_FALSE(Open(empty, "top.txt").found);
}

TEST_F(FolderResMgr, OnlyTheBaseVariantForReadingAndThePathOnlyWhenAsked) {
  kvx_CCompResMgrFolder mgr(kvx_CUtilStr(root.c_str()));
  EXPECT_FALSE(Open(mgr, "top.txt", true, 1).found);
  EXPECT_FALSE(Open(mgr, "top.txt", true, kvx_CCompResMgr::VariantBase, 1).found);
  const Opened opened = Open(mgr, "top.txt", false);
  EXPECT_TRUE(opened.found);
  EXPECT_TRUE(opened.stream);
  EXPECT_EQ(opened.path, "");
}

TEST_F(FolderResMgr, AnImageResourceReadsThroughTheTgaReader) {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(3, 2));
  for (int i = 0; i < 6; ++i) bitmap->GetPixels()[i] = 0xFF000000u | std::uint32_t(i * 0x102030);
  kvx_CUtilPtr<kvx_CUtilMemStream> file(new kvx_CUtilMemStream);
  ASSERT_TRUE(kvx_CUtilTgaWork::Write(nullptr, "", file.Get(), *bitmap, {10, 24, false, false}));
  WriteFile(root + "/a/pic.tga", file->GetBytes());

  kvx_CCompResMgrFolder mgr(kvx_CUtilStr(root.c_str()));
  const Opened opened = Open(mgr, "a/pic.tga");
  ASSERT_TRUE(opened.stream);
  const kvx_CUtilPtr<kvx_CUtilBitmap> read =
      kvx_CUtilTgaWork::Read(nullptr, "ctx", opened.stream.Get(), false);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetWidth(), 3);
  ASSERT_EQ(read->GetHeight(), 2);
  EXPECT_TRUE(std::equal(read->GetPixels(), read->GetPixels() + 6, bitmap->GetPixels()));
}

TEST(FolderResMgrWithoutOpenat2, TheWalkPassesEveryTestOfTheManager) {
  if (!kvx_TestCanFailOpenat2()) GTEST_SKIP() << "no seccomp filter here: the walk is untested";
  const kvx_CTestDeadline deadline(120, "the manager's tests without openat2");
  for (const int error : {ENOSYS, EPERM}) kvx_TestRunWithoutOpenat2("FolderResMgr.*", error);
}
}  // namespace
