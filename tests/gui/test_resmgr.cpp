// The folder resource manager: names resolve inside the root only, a refused name is a missing
// resource, and a found one comes as a readable stream and the file's real path.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "util/image/util_tgawork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

namespace {
// The copy goes by the view's length, so the result can be compared with literals and std::string
// values.
std::string Std(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}

// realpath() allocates its result with malloc when given a null buffer, hence free as the deleter.
// A path that does not exist gives an empty string.
std::string RealPathOf(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// base/root/ holds the resources; base/ beside it holds what must stay out of reach.
class FolderResMgr : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    // mkdtemp writes the unique name over the six X in place, so it needs a writable buffer.
    std::string pattern = testing::TempDir() + "kvx_resmgr_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data())) << std::strerror(errno);
    // Set only after mkdtemp succeeded: otherwise base stays empty and TearDown's rm gets an empty
    // name, which removes nothing.
    base = pattern;
    root = base + "/root";
    MakeDir(root);
    MakeDir(root + "/a");
    MakeDir(root + "/a/b");
    WriteFile(root + "/a/b/img.txt", "nested");
    WriteFile(root + "/top.txt", "top");
    // This file has to exist: "../x" must fail because it leaves the root, not because nothing is
    // there.
    WriteFile(base + "/x", "outside");
    // A relative target is resolved from the folder of the link, here root, so this leads to
    // root/a/b/img.txt.
    Link("a/b/img.txt", root + "/inlink");
    Link("/etc/passwd", root + "/outlink");
    Link("/etc", root + "/outdir");
    // From root, ".." is base, so the name "up/x" reaches base/x without containing ".." itself.
    Link("..", root + "/up");
    Link(base + "/x", root + "/a/sidelink");
    Link(root, base + "/rootlink");
  }
  // rm -r removes symbolic links without following them, so the links to /etc and to the root's
  // parent only vanish themselves.
  void TearDown() override { std::system(("rm -rf '" + base + "'").c_str()); }

  static void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; }
  static void Link(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  }
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before a
  // test opens the file.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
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
    // The stale stream and the true isCopy show whether a refused call resets them; untouched,
    // they would fail the checks for a null stream and false.
    kvx_CUtilPtr<kvx_CUtilStream> stream(new kvx_CUtilMemStream("stale"));
    bool isCopy = true;
    // The name goes in as a view with its length, so a NUL byte inside it is passed on instead of
    // ending it.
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
      {"top.txt", "top.txt", "top"},
      {"a/b/img.txt", "a/b/img.txt", "nested"},
      {"inlink", "a/b/img.txt", "nested"},  // a link that stays inside is followed
  };
  // The second root is a link to the first. Both must give the same paths, free of "rootlink", as
  // the expectation is built from root in either case.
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
  // The name with the NUL byte needs its explicit length: 7 characters of "top.txt", the NUL and 4
  // of ".png" make 12. Without it the string would end at "top.txt", a file that is found.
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
      "a/sidelink",
      "a",  // a folder is not a resource
      "missing.txt",
  };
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
  // Braces are needed: with parentheses this line would declare a function named empty.
  kvx_CCompResMgrFolder empty{kvx_CUtilStr()};
  EXPECT_FALSE(Open(empty, "top.txt").found);
}

// top.txt exists, so the first two calls can fail only by the one argument changed in each.
// Without needPath the file is still found and opened, but the path stays empty.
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
  // Each pixel differs in all three colour bytes, so swapped channels or rows would show. The
  // largest, i = 5, gives 0x50A0F0: no byte carries into the next, and alpha stays 0xFF.
  for (int i = 0; i < 6; ++i) bitmap->GetPixels()[i] = 0xFF000000u | std::uint32_t(i * 0x102030);
  kvx_CUtilPtr<kvx_CUtilMemStream> file(new kvx_CUtilMemStream);
  ASSERT_TRUE(kvx_CUtilTgaWork::Write(nullptr, "", file.Get(), *bitmap, {10, 24, false, false}));
  // The image is encoded in memory and stored as a plain file, so reading it back passes through
  // the manager's own stream.
  WriteFile(root + "/a/pic.tga", file->GetBytes());

  kvx_CCompResMgrFolder mgr(kvx_CUtilStr(root.c_str()));
  const Opened opened = Open(mgr, "a/pic.tga");
  ASSERT_TRUE(opened.stream);
  const kvx_CUtilPtr<kvx_CUtilBitmap> read =
      kvx_CUtilTgaWork::Read(nullptr, "ctx", opened.stream.Get(), false);
  ASSERT_TRUE(read);
  // The size is asserted first because the comparison below reads 3 * 2 = 6 pixels from both
  // bitmaps.
  ASSERT_EQ(read->GetWidth(), 3);
  ASSERT_EQ(read->GetHeight(), 2);
  EXPECT_TRUE(std::equal(read->GetPixels(), read->GetPixels() + 6, bitmap->GetPixels()));
}
}  // namespace
