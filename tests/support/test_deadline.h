#pragma once
// A bound on the time a scope may take, for tests of operations that must never block: when it
// passes, the test program ends at once with a failure that names what blocked, instead of
// hanging until the test runner gives up. One at a time (it owns SIGALRM while it lives).
#include <signal.h>
#include <unistd.h>

#include <cstring>

class kvx_CTestDeadline {
 public:
  // what: a text that outlives the scope (a literal).
  kvx_CTestDeadline(unsigned seconds, const char* what) {
    Blocked() = what;
    struct sigaction action {};
    action.sa_handler = &OnAlarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &before);
    alarm(seconds);
  }
  kvx_CTestDeadline(const kvx_CTestDeadline&) = delete;
  kvx_CTestDeadline& operator=(const kvx_CTestDeadline&) = delete;
  ~kvx_CTestDeadline() {
    alarm(0);
    sigaction(SIGALRM, &before, nullptr);
  }

 private:
  static const char*& Blocked() {
    static const char* what = "";
    return what;
  }
  // Only what a signal handler may call.
  static void OnAlarm(int) {
    static const char kText[] = "FAILED: deadline passed, blocked: ";
    const char* what = Blocked();
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    written = write(STDERR_FILENO, what, std::strlen(what));
    written = write(STDERR_FILENO, "\n", 1);
    _exit(124);
  }

  struct sigaction before {};
};
