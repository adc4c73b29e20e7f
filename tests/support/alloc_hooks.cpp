/*
 * Routes the four memory hooks into two methods, Alloc and Free, which keep the books and then
 * call the saved hook of the same kind. The kind stored with each live block lets Free tell a
 * matching free from a mixed one. One mutex guards the map, the counters and the failure
 * countdown, so hooks and getters may run on different threads.
 */
#include "support/alloc_hooks.h"

kvx_CTestAllocHooks::kvx_CTestAllocHooks()
    : kvx_CTestHookSlot(this, "kvx_CTestAllocHooks"),
      prevNew(kvx_SysNewFunc),
      prevDelete(kvx_SysDeleteFunc),
      prevNewArray(kvx_SysNewArrayFunc),
      prevDeleteArray(kvx_SysDeleteArrayFunc) {
  kvx_SysNewFunc = HookNew;
  kvx_SysDeleteFunc = HookDelete;
  kvx_SysNewArrayFunc = HookNewArray;
  kvx_SysDeleteArrayFunc = HookDeleteArray;
}

kvx_CTestAllocHooks::~kvx_CTestAllocHooks() {
  kvx_SysNewFunc = prevNew;
  kvx_SysDeleteFunc = prevDelete;
  kvx_SysNewArrayFunc = prevNewArray;
  kvx_SysDeleteArrayFunc = prevDeleteArray;
}

void* kvx_CTestAllocHooks::HookNew(std::size_t size) {
  return Installed().Alloc(Kind::Single, size);
}

void* kvx_CTestAllocHooks::HookNewArray(std::size_t size) {
  return Installed().Alloc(Kind::Array, size);
}

void kvx_CTestAllocHooks::HookDelete(void* block) {
  Installed().Free(Kind::Single, block);
}

void kvx_CTestAllocHooks::HookDeleteArray(void* block) {
  Installed().Free(Kind::Array, block);
}

void* kvx_CTestAllocHooks::Alloc(Kind kind, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex);
  // FailAt(2) lets the first request through (2 to 1) and fails the second (1 to 0). The countdown
  // then rests at 0, which the first test skips, so later requests go through.
  if (failCountdown > 0 && --failCountdown == 0) {
    failed = true;
    return nullptr;
  }
  void* block = kind == Kind::Single ? prevNew(size) : prevNewArray(size);
  // A null from the previous hook is neither counted nor marked as failed, which lets
  // kvx_TestEachAllocFailure tell a real shortage from the injected one.
  if (!block) return nullptr;
  live.emplace(block, kind);
  ++(kind == Kind::Single ? newCount : newArrayCount);
  return block;
}

void kvx_CTestAllocHooks::Free(Kind kind, void* block) {
  if (!block) return;
  {
    // The block leaves the map before it is really freed. In the other order another thread could
    // be handed the same address while the old entry still stood: emplace would not replace it,
    // and the erase would then drop the new block.
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = live.find(block);
    if (found == live.end()) {
      ++foreignFreeCount;
    } else {
      // A block from HookNew freed through HookDeleteArray counts as a mismatch, still leaves the
      // live map, and adds to deleteArrayCount, since the counters go by the hook called.
      if (found->second != kind) ++mismatchCount;
      live.erase(found);
    }
    ++(kind == Kind::Single ? deleteCount : deleteArrayCount);
  }
  (kind == Kind::Single ? prevDelete : prevDeleteArray)(block);
}

long kvx_CTestAllocHooks::GetNewCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return newCount;
}

long kvx_CTestAllocHooks::GetDeleteCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return deleteCount;
}

long kvx_CTestAllocHooks::GetNewArrayCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return newArrayCount;
}

long kvx_CTestAllocHooks::GetDeleteArrayCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return deleteArrayCount;
}

std::size_t kvx_CTestAllocHooks::GetLiveCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return live.size();
}

long kvx_CTestAllocHooks::GetMismatchCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return mismatchCount;
}

long kvx_CTestAllocHooks::GetForeignFreeCount() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return foreignFreeCount;
}

void kvx_CTestAllocHooks::FailAt(long n) {
  const std::lock_guard<std::mutex> lock(mutex);
  failCountdown = n;
  failed = false;
}

bool kvx_CTestAllocHooks::HasFailed() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return failed;
}
