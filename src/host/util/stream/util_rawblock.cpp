#include "util/stream/util_rawblock.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void kvx_CUtilRawBlock::AdviseFullUse(void* data, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  // Only the whole large pages inside the block: the advice must not reach memory around it,
  // and a block smaller than one large page gains nothing worth the system call.
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
  if (data && last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  static_cast<void>(data);
  static_cast<void>(size);
#endif
}

void kvx_CUtilRawBlock::ReserveAdvised(std::string& bytes, std::size_t capacity) {
  if (capacity <= bytes.capacity()) return;
  std::string block;
  block.reserve(capacity);
  AdviseFullUse(block.data(), block.capacity());
  block.append(bytes);
  bytes.swap(block);
}
