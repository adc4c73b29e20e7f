#pragma once
/// \file
/// Process-wide memory hooks. A tool may point them at its own allocator before it creates
/// anything; every heap object of the engine libraries is taken and given back through them.
/// A block is always freed through the free hook that matches the hook that allocated it, so
/// objects handed to the toolkit state KVX_SYS_HOOKED_ALLOC (their class's operator new/delete)
/// instead of relying on a process-wide operator new. A block goes to the hook set when it is
/// freed: set the hooks once, before the first allocation, and leave them. Only the pixel
/// buffers of toolkit images come from `malloc`, as the toolkit frees them with `free`.
/// \ingroup host_sys
#include <cstddef>

#include "sys/sys_api.h"

/// An allocation hook: a block of at least size bytes (size 0 too), or null on failure.
using kvx_SysNewFuncType = void* (*)(std::size_t size);
/// A free hook: takes back a block of the matching allocation hook, and accepts null.
using kvx_SysDeleteFuncType = void (*)(void* block);

/// Single objects: every class that states KVX_SYS_HOOKED_ALLOC, and string texts. `malloc`
/// by default.
extern KVX_SYS_API kvx_SysNewFuncType kvx_SysNewFunc;
/// Frees what kvx_SysNewFunc gave; `free` by default.
extern KVX_SYS_API kvx_SysDeleteFuncType kvx_SysDeleteFunc;
/// Element blocks: the engine's arrays, array forms of new, the blocks of chunk trees.
/// `malloc` by default.
extern KVX_SYS_API kvx_SysNewFuncType kvx_SysNewArrayFunc;
/// Frees what kvx_SysNewArrayFunc gave; `free` by default.
extern KVX_SYS_API kvx_SysDeleteFuncType kvx_SysDeleteArrayFunc;

/// A block of size bytes from kvx_SysNewFunc; throws std::bad_alloc instead of giving null.
KVX_SYS_API void* kvx_SysAlloc(std::size_t size);
/// Gives block (null too) back to kvx_SysDeleteFunc.
KVX_SYS_API void kvx_SysFree(void* block) noexcept;
/// A block of size bytes from kvx_SysNewArrayFunc; throws std::bad_alloc instead of giving null.
KVX_SYS_API void* kvx_SysAllocArray(std::size_t size);
/// Gives block (null too) back to kvx_SysDeleteArrayFunc.
KVX_SYS_API void kvx_SysFreeArray(void* block) noexcept;

/// Stated inside a class body: every form of the class's operator new and delete goes through
/// the hooks. A virtual destructor makes a delete anywhere (inside the toolkit too) use them.
/// It leaves the class body in its public part.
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

/// A plain class whose objects take their memory from the hooks: `new kvx_CSysHooked<wxMenu>()`
/// for toolkit objects that the libraries (or a tool) create and the toolkit deletes.
///
/// It takes T's constructors and adds nothing else; T needs a virtual destructor, as the
/// toolkit's windows, menus and sizers have, so that the toolkit's delete reaches the hooks.
/// \ingroup host_sys
template <class T>
class kvx_CSysHooked final : public T {
 public:
  using T::T;
  KVX_SYS_HOOKED_ALLOC
};
