#include "support/alloc_arrayrecorder.h"

#include <cstdio>
#include <cstdlib>

namespace {
kvx_CTestArrayRecorder* g_installed = nullptr;
}  // namespace

kvx_CTestArrayRecorder::kvx_CTestArrayRecorder()
    : prevNewArray(kvx_SysNewArrayFunc), prevDeleteArray(kvx_SysDeleteArrayFunc) {
  if (g_installed) {
    // The second would pass requests to the first and record them as its own.
    std::fprintf(stderr, "FATAL: kvx_CTestArrayRecorder installed twice\n");
    std::abort();
  }
  g_installed = this;
  kvx_SysNewArrayFunc = HookNewArray;
  kvx_SysDeleteArrayFunc = HookDeleteArray;
}

kvx_CTestArrayRecorder::~kvx_CTestArrayRecorder() {
  kvx_SysNewArrayFunc = prevNewArray;
  kvx_SysDeleteArrayFunc = prevDeleteArray;
  g_installed = nullptr;
}

std::vector<std::size_t> kvx_CTestArrayRecorder::GetCapacities(std::size_t elementSize) const {
  std::vector<std::size_t> capacities;
  for (const std::size_t size : sizes) capacities.push_back(size / elementSize);
  return capacities;
}

void* kvx_CTestArrayRecorder::HookNewArray(std::size_t size) {
  kvx_CTestArrayRecorder& self = *g_installed;
  self.sizes.push_back(size);
  const int request = static_cast<int>(self.sizes.size());
  if (request == self.refuseAt) throw kvx_CTestArrayRefused{request};
  void* block = self.prevNewArray(size);
  self.blocks.push_back(block);
  return block;
}

void kvx_CTestArrayRecorder::HookDeleteArray(void* block) {
  g_installed->frees.push_back(block);
  g_installed->prevDeleteArray(block);
}
