#pragma once
// Counting memory hooks with failure injection, for tests of any kind (no toolkit needed).
#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "support/alloc_hookslot.h"
#include "sys/sys_mem.h"

// While it lives, the four hooks of korvex::sys go through it (one instance at a time); it
// passes each request on to the hooks that were installed before it and restores them when it
// goes. It counts the allocations and frees of each kind, keeps the blocks it handed out that
// are not freed yet, counts blocks freed through the other kind's hook, and can make one
// allocation fail (the hook returns null, so kvx_SysAlloc throws std::bad_alloc).
class kvx_CTestAllocHooks : private kvx_CTestHookSlot<kvx_CTestAllocHooks> {
 public:
  kvx_CTestAllocHooks();
  ~kvx_CTestAllocHooks();

  // Blocks handed out and non-null blocks taken back, by kind, since installation.
  long GetNewCount() const;
  long GetDeleteCount() const;
  long GetNewArrayCount() const;
  long GetDeleteArrayCount() const;
  // Blocks handed out and not yet freed.
  std::size_t GetLiveCount() const;
  // Blocks freed through the free hook of the other kind than the one that allocated them.
  long GetMismatchCount() const;
  // Non-null blocks freed that were not handed out while installed.
  long GetForeignFreeCount() const;

  // The n-th allocation request from now (1 = the next; either kind) fails; 0 disarms. One
  // request fails, the later ones succeed again.
  void FailAt(long n);
  // Whether the failure armed by the latest FailAt has happened.
  bool HasFailed() const;

 private:
  enum class Kind { Single, Array };
  static void* HookNew(std::size_t size);
  static void* HookNewArray(std::size_t size);
  static void HookDelete(void* block);
  static void HookDeleteArray(void* block);
  void* Alloc(Kind kind, std::size_t size);
  void Free(Kind kind, void* block);

  kvx_SysNewFuncType prevNew;
  kvx_SysDeleteFuncType prevDelete;
  kvx_SysNewFuncType prevNewArray;
  kvx_SysDeleteFuncType prevDeleteArray;

  mutable std::mutex mutex;
  std::unordered_map<void*, Kind> live;
  long newCount = 0;
  long deleteCount = 0;
  long newArrayCount = 0;
  long deleteArrayCount = 0;
  long mismatchCount = 0;
  long foreignFreeCount = 0;
  long failCountdown = 0;
  bool failed = false;
};
