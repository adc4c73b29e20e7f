#include "util/ryx/util_ryxarena.h"

#include <algorithm>
#include <new>

#include "util/stream/util_rawblock.h"

namespace {
constexpr std::size_t kMinBlock = 1024;
constexpr std::size_t kMaxBlock = std::size_t(64) << 10;
// A large tree takes larger blocks, up to about a quarter of it: fewer calls to the hooks, and
// blocks large enough to hold whole large pages.
constexpr std::size_t kMaxLargeBlock = std::size_t(8) << 20;

}  // namespace

struct kvx_CUtilRyxArena::Block {
  Block* prev;
  Block* after;
  std::size_t size;  // usable bytes behind the header
};

kvx_CUtilRyxArena::kvx_CUtilRyxArena(std::size_t sizeHint)
    : nextBlockSize(std::clamp(sizeHint, kMinBlock, kMaxBlock)),
      maxBlockSize(std::clamp(sizeHint / 4, kMaxBlock, kMaxLargeBlock)) {}

kvx_CUtilRyxArena::~kvx_CUtilRyxArena() {
  while (blocks) {
    Block* prev = blocks->prev;
    kvx_SysFreeArray(blocks);
    blocks = prev;
  }
}

kvx_CUtilRyxArena::Block* kvx_CUtilRyxArena::NewBlock(std::size_t usable) {
  if (usable > ~std::size_t(0) - sizeof(Block)) throw std::bad_alloc();
  auto* block = static_cast<Block*>(kvx_SysAllocArray(sizeof(Block) + usable));
  kvx_CUtilRawBlock::AdviseFullUse(block, sizeof(Block) + usable);
  block->size = usable;
  block->after = nullptr;
  block->prev = blocks;
  if (blocks) blocks->after = block;
  blocks = block;
  return block;
}

void* kvx_CUtilRyxArena::AllocSlow(std::size_t size) {
  if (size > ~std::size_t(0) - kAlign) throw std::bad_alloc();
  size = (size + kAlign - 1) & ~(kAlign - 1);
  // A large request gets a block of its own, keeping the current one for what follows.
  if (size > nextBlockSize / 4) return AllocBlock(size);
  Block* block = NewBlock(nextBlockSize);
  next = reinterpret_cast<char*>(block + 1);
  end = next + block->size;
  nextBlockSize = std::min(nextBlockSize * 2, maxBlockSize);
  void* result = next;
  next += size;
  return result;
}

void* kvx_CUtilRyxArena::AllocBlock(std::size_t size) {
  return NewBlock(size) + 1;
}

void kvx_CUtilRyxArena::FreeBlock(void* start) noexcept {
  if (!start) return;
  Block* block = static_cast<Block*>(start) - 1;
  if (block->after) {
    block->after->prev = block->prev;
  } else {
    blocks = block->prev;
  }
  if (block->prev) block->prev->after = block->after;
  kvx_SysFreeArray(block);
}
