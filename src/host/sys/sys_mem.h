#pragma once
// Process-wide memory hooks. A tool may point them at its own allocator before it creates
// anything; every heap object of the engine libraries is taken and given back through them.
// A block is always freed through the free hook that matches the hook that allocated it, so
// objects handed to the toolkit state KVX_SYS_HOOKED_ALLOC (their class's operator new/delete)
// instead of relying on a process-wide operator new.
#include <cstddef>

#include "sys/sys_api.h"

using kvx_SysNewFuncType = void* (*)(std::size_t size);
using kvx_SysDeleteFuncType = void (*)(void* block);

// Allocation hooks return null on failure; free hooks accept null.
extern KVX_SYS_API kvx_SysNewFuncType kvx_SysNewFunc;
extern KVX_SYS_API kvx_SysDeleteFuncType kvx_SysDeleteFunc;
extern KVX_SYS_API kvx_SysNewFuncType kvx_SysNewArrayFunc;
extern KVX_SYS_API kvx_SysDeleteFuncType kvx_SysDeleteArrayFunc;

// Through the hooks; the allocating forms throw std::bad_alloc instead of returning null.
KVX_SYS_API void* kvx_SysAlloc(std::size_t size);
KVX_SYS_API void kvx_SysFree(void* block) noexcept;
KVX_SYS_API void* kvx_SysAllocArray(std::size_t size);
KVX_SYS_API void kvx_SysFreeArray(void* block) noexcept;

// Stated inside a class body: every form of the class's operator new and delete goes through
// the hooks. A virtual destructor makes a delete anywhere (inside the toolkit too) use them.
#define KVX_SYS_HOOKED_ALLOC                                         \
 public:                                                             \
  static void* operator new(std::size_t size) {                      \
    return ::kvx_SysAlloc(size);                                     \
  }                                                                  \
  static void* operator new[](std::size_t size) {                    \
    return ::kvx_SysAllocArray(size);                                \
  }                                                                  \
  static void* operator new(std::size_t, void* where) noexcept {     \
    return where;                                                    \
  }                                                                  \
  static void* operator new[](std::size_t, void* where) noexcept {   \
    return where;                                                    \
  }                                                                  \
  static void operator delete(void* block) noexcept {                \
    ::kvx_SysFree(block);                                            \
  }                                                                  \
  static void operator delete[](void* block) noexcept {              \
    ::kvx_SysFreeArray(block);                                       \
  }                                                                  \
  static void operator delete(void* block, std::size_t) noexcept {   \
    ::kvx_SysFree(block);                                            \
  }                                                                  \
  static void operator delete[](void* block, std::size_t) noexcept { \
    ::kvx_SysFreeArray(block);                                       \
  }                                                                  \
  static void operator delete(void*, void*) noexcept {}              \
  static void operator delete[](void*, void*) noexcept {}

// A plain class whose objects take their memory from the hooks: new kvx_CSysHooked<wxMenu>()
// for toolkit objects that the libraries create and the toolkit deletes.
template <class T>
class kvx_CSysHooked final : public T {
 public:
  using T::T;
  KVX_SYS_HOOKED_ALLOC
};
