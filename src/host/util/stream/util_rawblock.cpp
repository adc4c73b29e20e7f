#include "util/stream/util_rawblock.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void kvx_CUtilRawBlock::AdviseFullUse() const noexcept {
#if defined(MADV_HUGEPAGE)
  // Only the whole large pages inside the block: the advice must not reach memory around it.
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
  if (block && last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
}
