#pragma once
// Bump allocation for chunk trees that the readers build: fields, chunks, their items, entries
// and strings take their memory from a few large blocks of the array hooks instead of one hook
// call each. The arena lives while anything placed in it lives: every object placed there holds
// one reference to it and gives it back when it is deleted.
#include <cstddef>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"

class KVX_UTIL_API kvx_CUtilRyxArena : public kvx_CUtilPtrBase {
 public:
  // sizeHint: the expected total, so that a small tree takes a small block.
  explicit kvx_CUtilRyxArena(std::size_t sizeHint);
  kvx_CUtilRyxArena(const kvx_CUtilRyxArena&) = delete;
  kvx_CUtilRyxArena& operator=(const kvx_CUtilRyxArena&) = delete;
  ~kvx_CUtilRyxArena() override;

  // size bytes aligned for any object of the engine (8 bytes); throws std::bad_alloc.
  void* Alloc(std::size_t size);
  template <class T>
  T* AllocArray(std::size_t count) {
    return static_cast<T*>(Alloc(sizeof(T) * count));
  }

  // The operator new and delete behind KVX_UTIL_RYX_ARENA_ALLOC. Each object has a hidden
  // header naming its arena (null for a block of its own from the hooks), so that one delete
  // serves both.
  static void* AllocObj(std::size_t size, kvx_CUtilRyxArena* arena);
  static void FreeObj(void* obj) noexcept;

 private:
  struct Block;
  Block* blocks = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t nextBlockSize;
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
