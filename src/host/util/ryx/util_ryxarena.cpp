#include "util/ryx/util_ryxarena.h"

#include <algorithm>
#include <new>

namespace {
constexpr std::size_t kAlign = 8;
constexpr std::size_t kMinBlock = 1024;
constexpr std::size_t kMaxBlock = std::size_t(64) << 10;

// In front of every object: the arena it lives in, or null for a block of its own. Eight bytes
// keep the object aligned as the hooks align it.
struct ObjHeader {
  kvx_CUtilRyxArena* arena;
};
static_assert(sizeof(ObjHeader) == kAlign, "the header keeps the object's alignment");

std::size_t RoundUp(std::size_t size) {
  if (size > ~std::size_t(0) - kAlign) throw std::bad_alloc();
  return (size + kAlign - 1) & ~(kAlign - 1);
}
}  // namespace

struct kvx_CUtilRyxArena::Block {
  Block* prev;
  std::size_t size;  // usable bytes behind the header
};

kvx_CUtilRyxArena::kvx_CUtilRyxArena(std::size_t sizeHint)
    : nextBlockSize(std::clamp(sizeHint, kMinBlock, kMaxBlock)) {}

kvx_CUtilRyxArena::~kvx_CUtilRyxArena() {
  while (blocks) {
    Block* prev = blocks->prev;
    kvx_SysFreeArray(blocks);
    blocks = prev;
  }
}

void* kvx_CUtilRyxArena::Alloc(std::size_t size) {
  size = RoundUp(size);
  if (static_cast<std::size_t>(end - next) < size) {
    // A large request gets a block of its own, keeping the current one for what follows.
    const bool alone = size > nextBlockSize / 4;
    const std::size_t usable = alone ? size : nextBlockSize;
    if (usable > ~std::size_t(0) - sizeof(Block)) throw std::bad_alloc();
    auto* block = static_cast<Block*>(kvx_SysAllocArray(sizeof(Block) + usable));
    block->size = usable;
    char* start = reinterpret_cast<char*>(block + 1);
    if (alone && blocks) {
      // Behind the current block in the chain, which stays open for small requests.
      block->prev = blocks->prev;
      blocks->prev = block;
      return start;
    }
    block->prev = blocks;
    blocks = block;
    next = start;
    end = start + usable;
    if (!alone) nextBlockSize = std::min(nextBlockSize * 2, kMaxBlock);
  }
  void* result = next;
  next += size;
  return result;
}

void* kvx_CUtilRyxArena::AllocObj(std::size_t size, kvx_CUtilRyxArena* arena) {
  if (size > ~std::size_t(0) - sizeof(ObjHeader)) throw std::bad_alloc();
  const std::size_t total = size + sizeof(ObjHeader);
  auto* header = static_cast<ObjHeader*>(arena ? arena->Alloc(total) : kvx_SysAlloc(total));
  header->arena = arena;
  RefAddOf(arena);
  return header + 1;
}

void kvx_CUtilRyxArena::FreeObj(void* obj) noexcept {
  if (!obj) return;
  ObjHeader* header = static_cast<ObjHeader*>(obj) - 1;
  if (header->arena) {
    RefReleaseOf(header->arena);
  } else {
    kvx_SysFree(header);
  }
}
