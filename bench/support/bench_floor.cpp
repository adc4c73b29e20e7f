/*
 * Allocates, copies and frees as one unit, asking for large pages before the copy first writes to
 * the block.
 */
#include "support/bench_floor.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// The whole large pages inside the block only, so that the advice reaches nothing around it.
void AdviseLargePages(void* block, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  // Start rounds up, end rounds down: a block from 1 to 7 MiB advises 2 to 6; one without a whole
  // page advises nothing.
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}
}  // namespace

void kvx_BenchCopyFresh(const void* from, std::size_t size) {
  void* to = std::malloc(size);
  if (!to) throw std::bad_alloc();
  AdviseLargePages(to, size);
  std::memcpy(to, from, size);
  // Keeps the compiler from dropping a copy that nothing reads.
  benchmark::DoNotOptimize(to);
  benchmark::ClobberMemory();
  std::free(to);
}
