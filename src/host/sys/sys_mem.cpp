/*
 * Routes allocations through four replaceable function pointers, paired as single-object and array
 * hooks. The allocating calls turn a hook's null into std::bad_alloc; the freeing calls hand the
 * block to whichever hook is set at that moment.
 */
#include "sys/sys_mem.h"

#include <cstdlib>
#include <new>

namespace {
// malloc(0) may return null, which would read as a failure.
void* DefaultNew(std::size_t size) {
  return std::malloc(size ? size : 1);
}
void DefaultDelete(void* block) {
  std::free(block);
}

void* AllocThrough(kvx_SysNewFuncType hook, std::size_t size) {
  void* block = hook(size);
  if (!block) throw std::bad_alloc();
  return block;
}
}  // namespace

// Constant-initialised, so other units' static initialisers can already allocate through them.
kvx_SysNewFuncType kvx_SysNewFunc = DefaultNew;
kvx_SysDeleteFuncType kvx_SysDeleteFunc = DefaultDelete;
kvx_SysNewFuncType kvx_SysNewArrayFunc = DefaultNew;
kvx_SysDeleteFuncType kvx_SysDeleteArrayFunc = DefaultDelete;

void* kvx_SysAlloc(std::size_t size) {
  return AllocThrough(kvx_SysNewFunc, size);
}
void kvx_SysFree(void* block) noexcept {
  kvx_SysDeleteFunc(block);
}
void* kvx_SysAllocArray(std::size_t size) {
  return AllocThrough(kvx_SysNewArrayFunc, size);
}
void kvx_SysFreeArray(void* block) noexcept {
  kvx_SysDeleteArrayFunc(block);
}
