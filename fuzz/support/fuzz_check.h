#pragma once
// How a fuzz target fails: it names the property that broke and aborts, which libFuzzer turns
// into a saved crash input and the corpus driver into a failed test.
#include <cstdio>
#include <cstdlib>

inline void kvx_FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
