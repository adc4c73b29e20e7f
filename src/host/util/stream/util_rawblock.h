#pragma once
// An owned block of uninitialised bytes from the array hooks: for buffers that are written
// before they are read, where default-constructing every element would cost a pass of its own.
#include <cstddef>
#include <utility>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"

class KVX_UTIL_API kvx_CUtilRawBlock {
 public:
  kvx_CUtilRawBlock() noexcept = default;
  // Throws std::bad_alloc.
  explicit kvx_CUtilRawBlock(std::size_t n) : block(n ? kvx_SysAllocArray(n) : nullptr), size(n) {}
  kvx_CUtilRawBlock(kvx_CUtilRawBlock&& other) noexcept
      : block(std::exchange(other.block, nullptr)), size(std::exchange(other.size, 0)) {}
  kvx_CUtilRawBlock& operator=(kvx_CUtilRawBlock&& other) noexcept {
    kvx_CUtilRawBlock old(std::move(*this));
    block = std::exchange(other.block, nullptr);
    size = std::exchange(other.size, 0);
    return *this;
  }
  kvx_CUtilRawBlock(const kvx_CUtilRawBlock&) = delete;
  kvx_CUtilRawBlock& operator=(const kvx_CUtilRawBlock&) = delete;
  ~kvx_CUtilRawBlock() {
    if (block) kvx_SysFreeArray(block);
  }

  template <class T = unsigned char>
  T* Get() const noexcept {
    return static_cast<T*>(block);
  }
  std::size_t GetSize() const noexcept { return size; }

  // For a large block about to be written from end to end: asks the system to back it with
  // large pages where it can, which makes the first touch of a fresh block several times
  // cheaper than page by page. Only a hint; the block stays as it is.
  void AdviseFullUse() const noexcept { AdviseFullUse(block, size); }
  // The same for memory from elsewhere (a malloc'ed image buffer). Only the whole large pages
  // inside [data, data + size) are advised, never memory around it.
  static void AdviseFullUse(void* data, std::size_t size) noexcept;

 private:
  void* block = nullptr;
  std::size_t size = 0;
};
