#pragma once
// The folder resource manager's tests again where openat2 is missing: the test program runs
// itself in a child whose system calls pass a seccomp filter that fails openat2 as a kernel
// without it (ENOSYS) or a sandbox that does not know it (EPERM) does, so that the manager's
// own walk is what resolves names there. A test file includes this header once; its
// environment puts the filter in place in the child before any test runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "util/file/util_filedesc.h"

extern char** environ;

// Set in the child: the errno value that openat2 fails with there.
inline constexpr char kvx_testOpenat2ErrnoVar[] = "KVX_TEST_OPENAT2_ERRNO";

// The errno value of a plain openat2 call, 0 when it works.
inline int kvx_TestOpenat2Errno() {
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  const kvx_CUtilFileDesc desc(
      static_cast<int>(syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how)));
  return desc.IsOpen() ? 0 : errno;
}

// From now on openat2 fails with error in this thread and the threads it starts. The filter
// looks at the call number only: the test program makes native calls only.
inline bool kvx_TestFailOpenat2(int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether this system lets a process put the filter in place (a sandbox may not), tried in a
// child that makes system calls only.
inline bool kvx_TestCanFailOpenat2() {
  const pid_t child = fork();
  if (child == 0) _exit(kvx_TestFailOpenat2(ENOSYS) && kvx_TestOpenat2Errno() == ENOSYS ? 0 : 1);
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class kvx_CTestWithoutOpenat2Env : public testing::Environment {
 public:
  void SetUp() override {
    const char* value = std::getenv(kvx_testOpenat2ErrnoVar);
    if (!value) {
      if (const int error = kvx_TestOpenat2Errno()) {
        std::cout << "note: openat2 fails here (" << std::strerror(error)
                  << "): every run tries the manager's walk only\n";
      }
      return;
    }
    const int error = std::atoi(value);
    ASSERT_TRUE(kvx_TestFailOpenat2(error)) << "seccomp filter: " << std::strerror(errno);
    ASSERT_EQ(kvx_TestOpenat2Errno(), error);
  }
};

inline testing::Environment* const kvx_testWithoutOpenat2Env =
    testing::AddGlobalTestEnvironment(new kvx_CTestWithoutOpenat2Env);

inline bool kvx_TestIsRunWithoutOpenat2() {
  return std::getenv(kvx_testOpenat2ErrnoVar) != nullptr;
}

// Runs the tests that filter names in a child of this program where openat2 fails with error,
// and shows the child's output; every one of them must run and pass. The caller skips first
// where kvx_TestCanFailOpenat2 says no.
inline void kvx_TestRunWithoutOpenat2(const std::string& filter, int error) {
  std::string self(PATH_MAX, '\0');
  const ssize_t selfSize = readlink("/proc/self/exe", self.data(), self.size());
  ASSERT_GT(selfSize, 0) << std::strerror(errno);
  self.resize(static_cast<std::size_t>(selfSize));
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
  kvx_CUtilFileDesc readEnd(ends[0]);
  kvx_CUtilFileDesc writeEnd(ends[1]);

  const std::string var = std::string(kvx_testOpenat2ErrnoVar) + "=";
  std::vector<std::string> envStrings = {var + std::to_string(error)};
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, var.c_str(), var.size()) != 0) envStrings.emplace_back(*entry);
  }
  std::vector<std::string> argStrings = {self, "--gtest_filter=" + filter, "--gtest_color=no"};
  const auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> args = pointers(argStrings);
  std::vector<char*> env = pointers(envStrings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDERR_FILENO);
  pid_t child;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0) << std::strerror(spawned);
  writeEnd = kvx_CUtilFileDesc();

  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(readEnd.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::cout << "---- " << filter << " with openat2 failing as " << std::strerror(error) << "\n"
            << output << "---- end of the run without openat2\n";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_NE(output.find("[  PASSED  ] "), std::string::npos);
  EXPECT_EQ(output.find("[  PASSED  ] 0 tests"), std::string::npos) << "no test ran";
}
