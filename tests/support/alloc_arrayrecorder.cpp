/*
 * Swaps the two global array hook pointers for static functions that find the recorder through the
 * base's slot, log the call and forward it to the saved pointers. The base claims the slot before
 * the pointers change and gives it up after they are restored, so a hook finds its object
 * throughout.
 */
#include "support/alloc_arrayrecorder.h"

kvx_CTestArrayRecorder::kvx_CTestArrayRecorder()
    : kvx_CTestHookSlot(this, "kvx_CTestArrayRecorder"),
      prevNewArray(kvx_SysNewArrayFunc),
      prevDeleteArray(kvx_SysDeleteArrayFunc) {
  kvx_SysNewArrayFunc = HookNewArray;
  kvx_SysDeleteArrayFunc = HookDeleteArray;
}

kvx_CTestArrayRecorder::~kvx_CTestArrayRecorder() {
  kvx_SysNewArrayFunc = prevNewArray;
  kvx_SysDeleteArrayFunc = prevDeleteArray;
}

std::vector<std::size_t> kvx_CTestArrayRecorder::GetCapacities(std::size_t elementSize) const {
  std::vector<std::size_t> capacities;
  for (const std::size_t size : sizes) capacities.push_back(size / elementSize);
  return capacities;
}

void* kvx_CTestArrayRecorder::HookNewArray(std::size_t size) {
  kvx_CTestArrayRecorder& self = Installed();
  self.sizes.push_back(size);
  const int request = static_cast<int>(self.sizes.size());
  // A refused request leaves a size but no block: with the second of three refused, sizes has 3
  // entries and blocks 2, so their indexes no longer match.
  if (request == self.refuseAt) throw kvx_CTestArrayRefused{request};
  void* block = self.prevNewArray(size);
  self.blocks.push_back(block);
  return block;
}

void kvx_CTestArrayRecorder::HookDeleteArray(void* block) {
  kvx_CTestArrayRecorder& self = Installed();
  self.frees.push_back(block);
  self.prevDeleteArray(block);
}
