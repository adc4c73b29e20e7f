#pragma once
#include <cstddef>
#include <new>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"

/// Bump allocation for the chunk trees that the readers build: fields, chunks, their items,
/// entries and strings take their memory from a few large blocks of the array hooks instead of
/// one hook call each.
///
/// The arena lives while anything placed in it lives: every object placed there holds one
/// reference to it and gives it back when it is deleted, so a tool deletes a chunk read from a
/// text as any other. The readers make the arenas; a tool meets them only behind
/// kvx_CUtilRyxChunk and kvx_CUtilRyxField. Not copyable.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxArena : public kvx_CUtilPtrBase {
 public:
  /// An empty arena; sizeHint, the expected total, sizes its first block, so that a small tree
  /// takes a small block.
  explicit kvx_CUtilRyxArena(std::size_t sizeHint);
  /// Not copyable: the objects placed in it hold it.
  kvx_CUtilRyxArena(const kvx_CUtilRyxArena&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilRyxArena& operator=(const kvx_CUtilRyxArena&) = delete;
  /// Gives every block back to the array hooks.
  ~kvx_CUtilRyxArena() override;

  /// size bytes aligned for any object of the engine (8 bytes); throws std::bad_alloc. Inline:
  /// a reader calls it for every field.
  void* Alloc(std::size_t size) {
    const std::size_t rounded = (size + kAlign - 1) & ~(kAlign - 1);
    if (rounded >= size && rounded <= static_cast<std::size_t>(end - next)) {
      void* result = next;
      next += rounded;
      return result;
    }
    return AllocSlow(size);
  }
  /// Room for count objects of T, not constructed; throws std::bad_alloc, also for a count
  /// whose size does not fit in std::size_t.
  template <class T>
  T* AllocArray(std::size_t count) {
    if (count > ~std::size_t(0) / sizeof(T)) return static_cast<T*>(AllocSlow(~std::size_t(0)));
    return static_cast<T*>(Alloc(sizeof(T) * count));
  }
  /// A block of its own, which FreeBlock may give back before the arena ends: for an array
  /// that grows while it is read and moves to a larger block each time. Throws
  /// std::bad_alloc.
  void* AllocBlock(std::size_t size);
  /// Gives back a block of AllocBlock's at once.
  void FreeBlock(void* block) noexcept;

  /// The operator new behind KVX_UTIL_RYX_ARENA_ALLOC: size bytes in arena, holding a
  /// reference to it, or with a null arena a block of their own from the hooks. Each object
  /// has a hidden header naming its arena, so that one delete serves both. Throws
  /// std::bad_alloc. Inline: a reader places a field for every entry.
  static void* AllocObj(std::size_t size, kvx_CUtilRyxArena* arena) {
    if (size > ~std::size_t(0) - sizeof(ObjHeader)) throw std::bad_alloc();
    const std::size_t total = size + sizeof(ObjHeader);
    auto* header = static_cast<ObjHeader*>(arena ? arena->Alloc(total) : kvx_SysAlloc(total));
    header->arena = arena;
    RefAddOf(arena);
    return header + 1;
  }
  /// The arena an object of AllocObj's lives in; null for one in a block of its own.
  static kvx_CUtilRyxArena* ArenaOf(const void* obj) noexcept {
    return (static_cast<const ObjHeader*>(obj) - 1)->arena;
  }
  /// The operator delete behind KVX_UTIL_RYX_ARENA_ALLOC: gives back what AllocObj gave (its
  /// reference to the arena, or its block); null does nothing.
  static void FreeObj(void* obj) noexcept {
    if (!obj) return;
    ObjHeader* header = static_cast<ObjHeader*>(obj) - 1;
    if (header->arena) {
      RefReleaseOf(header->arena);
    } else {
      kvx_SysFree(header);
    }
  }

 private:
  static constexpr std::size_t kAlign = 8;
  // In front of every object: the arena it lives in, or null for a block of its own. Eight bytes
  // keep the object aligned as the hooks align it.
  struct ObjHeader {
    kvx_CUtilRyxArena* arena;
  };
  static_assert(sizeof(ObjHeader) == kAlign, "the header keeps the object's alignment");
  struct Block;
  void* AllocSlow(std::size_t size);
  Block* NewBlock(std::size_t usable);

  Block* blocks = nullptr;  // every block, the newest first, linked both ways
  char* next = nullptr;
  char* end = nullptr;
  std::size_t nextBlockSize;
  std::size_t maxBlockSize;
};

// Stated in the body of a class derived from kvx_CUtilPtrBase: `new T(...)` takes a block of its
// own from the hooks, `new (arena) T(...)` places the object in an arena. Either way the last
// release frees it correctly.
#define KVX_UTIL_RYX_ARENA_ALLOC                                          \
 public:                                                                  \
  static void* operator new(std::size_t size) {                           \
    return kvx_CUtilRyxArena::AllocObj(size, nullptr);                    \
  }                                                                       \
  static void* operator new(std::size_t size, kvx_CUtilRyxArena& arena) { \
    return kvx_CUtilRyxArena::AllocObj(size, &arena);                     \
  }                                                                       \
  static void operator delete(void* obj) noexcept {                       \
    kvx_CUtilRyxArena::FreeObj(obj);                                      \
  }                                                                       \
  static void operator delete(void* obj, kvx_CUtilRyxArena&) noexcept {   \
    kvx_CUtilRyxArena::FreeObj(obj);                                      \
  }                                                                       \
  static void* operator new[](std::size_t) = delete;                      \
  static void operator delete[](void*) noexcept = delete;
