// The folder resource manager against another program that writes inside its root and swaps
// names as fast as it can while the manager opens them: a folder or a file for a link that
// leads out, a file for a FIFO. No open may give a byte from outside the root, none may block.
// KVX_RACE_SECONDS sets how long each race runs (2 s by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "resmgr_withoutopenat2.h"
#include "support/test_deadline.h"
#include "util/file/util_filedesc.h"

namespace {
double RaceSeconds() {
  const char* text = std::getenv("KVX_RACE_SECONDS");
  const double seconds = text ? std::strtod(text, nullptr) : 0;
  return seconds > 0 ? seconds : 2;
}

std::string RealPathOf(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// One way to swap: the name the test opens, and the two names the other program exchanges.
// Each pair holds one side inside the root (it holds "inside") and one that is not a file
// inside it.
struct SwapMode {
  const char* name;
  const char* resName;
  const char* inside;
  const char* other;
};

void PrintTo(const SwapMode& mode, std::ostream* out) {
  *out << mode.name;
}

const SwapMode kModes[] = {
    {"FolderForLinkOut", "d/f", "d", "dl"},  // dl -> ../out, a folder outside
    {"FileForLinkOut", "f", "f", "fl"},      // fl -> <base>/out/f, a file outside
    {"FileForFifo", "f", "f", "p"},          // p: a FIFO without a writer
};

// Exchanges the two names for ever; the test kills it. Only system calls: it is a child of a
// program with threads.
[[noreturn]] void Swap(int dir, const char* a, const char* b, std::atomic<std::uint64_t>* swaps) {
  for (;;) {
    if (renameat2(dir, a, dir, b, RENAME_EXCHANGE) == 0) {
      swaps->fetch_add(1, std::memory_order_relaxed);
    }
  }
}

class FolderResMgrRace : public testing::TestWithParam<SwapMode> {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "kvx_resmgr_race_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data())) << std::strerror(errno);
    base = RealPathOf(pattern);
    root = base + "/root";
    for (const std::string& dir : {root, base + "/out", root + "/d"}) {
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    }
    std::ofstream(base + "/out/f") << "OUTSIDE";
    std::ofstream(root + "/d/f") << "inside";
    std::ofstream(root + "/f") << "inside";
    ASSERT_EQ(symlink("../out", (root + "/dl").c_str()), 0);
    ASSERT_EQ(symlink((base + "/out/f").c_str(), (root + "/fl").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/p").c_str(), 0600), 0);
    void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED) << std::strerror(errno);
    swaps = new (shared) std::atomic<std::uint64_t>(0);
  }
  void TearDown() override {
    StopSwapper();
    if (swaps) munmap(swaps, sizeof *swaps);
    if (!base.empty()) std::system(("rm -rf '" + base + "'").c_str());
  }

  void StartSwapper(const SwapMode& mode) {
    rootDesc = kvx_CUtilFileDesc(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(rootDesc.IsOpen()) << std::strerror(errno);
    const pid_t parent = getpid();
    swapper = fork();
    ASSERT_GE(swapper, 0) << std::strerror(errno);
    if (swapper == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      Swap(rootDesc.Get(), mode.inside, mode.other, swaps);
    }
  }
  void StopSwapper() {
    if (swapper <= 0) return;
    kill(swapper, SIGKILL);
    while (waitpid(swapper, nullptr, 0) < 0 && errno == EINTR) {
    }
    swapper = 0;
  }

  std::string base;
  std::string root;
  kvx_CUtilFileDesc rootDesc;
  pid_t swapper = 0;
  std::atomic<std::uint64_t>* swaps = nullptr;
};

TEST_P(FolderResMgrRace, NoOpenLeadsOutOfTheRootOrBlocks) {
  const SwapMode& mode = GetParam();
  const double seconds = RaceSeconds();
  const kvx_CTestDeadline deadline(static_cast<unsigned>(seconds) + 30,
                                   "an open of the folder resource manager in a swap race");
  // Where the file that holds "inside" may be named when it is found.
  const std::string resName = mode.resName;
  const std::string tail = resName.substr(std::strlen(mode.inside));
  const std::string insidePath = root + "/" + mode.inside + tail;
  const std::string otherPath = root + "/" + mode.other + tail;

  kvx_CCompResMgrFolder mgr(kvx_CUtilStr(root.c_str()));
  StartSwapper(mode);
  std::uint64_t tries = 0, found = 0, refused = 0, escapes = 0, wrongPaths = 0;
  std::string escaped;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    ++tries;
    kvx_CUtilStr path;
    kvx_CUtilPtr<kvx_CUtilStream> stream;
    bool isCopy = false;
    if (!mgr.OpenResource("race", kvx_CUtilStr(mode.resName), true, kvx_CCompResMgr::VariantBase,
                          path, stream, isCopy, kvx_CCompResMgr::ModeRead)) {
      ++refused;
      continue;
    }
    ++found;
    char bytes[32];
    const std::string content(bytes, stream->Read(bytes, sizeof bytes));
    if (content != "inside") {
      ++escapes;
      escaped = content;
    }
    const std::string given(path.GetView());
    if (given != insidePath && given != otherPath) ++wrongPaths;
  }
  StopSwapper();
  const char* resolver = kvx_TestIsRunWithoutOpenat2() ? "walk" : "openat2";
  std::printf(
      "race %s (%s, %.1f s): %llu tries, %llu found, %llu refused, %llu escapes, %llu swaps\n",
      mode.name, resolver, seconds, static_cast<unsigned long long>(tries),
      static_cast<unsigned long long>(found), static_cast<unsigned long long>(refused),
      static_cast<unsigned long long>(escapes),
      static_cast<unsigned long long>(swaps->load(std::memory_order_relaxed)));
  std::fflush(stdout);
  RecordProperty("tries", std::to_string(tries));
  RecordProperty("escapes", std::to_string(escapes));
  RecordProperty("refused", std::to_string(refused));
  EXPECT_EQ(escapes, 0u) << "read \"" << escaped << "\"";
  EXPECT_EQ(wrongPaths, 0u);
  // Both sides of the race were met: the swaps ran and the open saw each state.
  EXPECT_GT(swaps->load(std::memory_order_relaxed), 0u);
  EXPECT_GT(found, 0u);
  EXPECT_GT(refused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FolderResMgrRace, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<SwapMode>& info) {
                           return std::string(info.param.name);
                         });

TEST(FolderResMgrRaceWithoutOpenat2, TheWalkLeadsNowhereOutEither) {
  if (!kvx_TestCanFailOpenat2()) GTEST_SKIP() << "no seccomp filter here: the walk is untested";
  const kvx_CTestDeadline deadline(static_cast<unsigned>(RaceSeconds() * 3) + 90,
                                   "the swap races without openat2");
  kvx_TestRunWithoutOpenat2("*FolderResMgrRace.*", ENOSYS);
}
}  // namespace
