#pragma once
// A recorder of the array hooks, for tests of how a container grows (no toolkit needed).
#include <cstddef>
#include <vector>

#include "support/alloc_hookslot.h"
#include "sys/sys_mem.h"

// Thrown by the recorder's allocation hook at the request it was told to refuse.
struct kvx_CTestArrayRefused {
  int request;  // counted from 1 since installation
};

// While it lives, the two array hooks of korvex::sys go through it (one instance at a time); it
// passes each request on to the hooks that were installed before it and restores them when it
// goes. It records, in order, the byte size of every allocation request, the blocks handed out
// and the block given to every free (null ones too), and can refuse one request by throwing
// kvx_CTestArrayRefused instead of allocating.
class kvx_CTestArrayRecorder : private kvx_CTestHookSlot<kvx_CTestArrayRecorder> {
 public:
  kvx_CTestArrayRecorder();
  ~kvx_CTestArrayRecorder();

  // The sizes asked for, a refused one included.
  const std::vector<std::size_t>& GetSizes() const noexcept { return sizes; }
  // The same as capacities of elements of elementSize bytes.
  std::vector<std::size_t> GetCapacities(std::size_t elementSize) const;
  const std::vector<void*>& GetBlocks() const noexcept { return blocks; }
  const std::vector<void*>& GetFrees() const noexcept { return frees; }

  // The n-th request (1 = the first since installation) throws; 0 refuses none.
  void RefuseAt(int n) noexcept { refuseAt = n; }

 private:
  static void* HookNewArray(std::size_t size);
  static void HookDeleteArray(void* block);

  kvx_SysNewFuncType prevNewArray;
  kvx_SysDeleteFuncType prevDeleteArray;

  std::vector<std::size_t> sizes;
  std::vector<void*> blocks;
  std::vector<void*> frees;
  int refuseAt = 0;
};
