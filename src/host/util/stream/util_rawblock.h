#pragma once
#include <cstddef>
#include <string>
#include <utility>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"

/// An owned block of uninitialised bytes from the array hooks (kvx_SysAllocArray), for buffers
/// that are written before they are read, where default-constructing every element would cost
/// a pass of its own: the pixels of a kvx_CUtilBitmap, the blocks of stream readers.
///
/// Movable, not copyable; the block goes back to the array hooks with its holder.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilRawBlock {
 public:
  /// No block, size 0.
  kvx_CUtilRawBlock() noexcept = default;
  /// A block of n bytes, their values undefined (none for n = 0). Throws std::bad_alloc.
  explicit kvx_CUtilRawBlock(std::size_t n) : block(n ? kvx_SysAllocArray(n) : nullptr), size(n) {}
  /// Takes other's block; other is empty afterwards.
  kvx_CUtilRawBlock(kvx_CUtilRawBlock&& other) noexcept
      : block(std::exchange(other.block, nullptr)), size(std::exchange(other.size, 0)) {}
  /// Frees the block held and takes other's; other is empty afterwards.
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

  /// The block as T* (bytes by default); null for an empty holder.
  template <class T = unsigned char>
  T* Get() const noexcept {
    return static_cast<T*>(block);
  }
  /// The size in bytes.
  std::size_t GetSize() const noexcept { return size; }
  /// Gives the block up to the caller, who frees it with kvx_SysFreeArray; the holder is empty
  /// afterwards.
  void* Release() noexcept {
    size = 0;
    return std::exchange(block, nullptr);
  }

  /// For a large block about to be written from end to end: asks the system to back it with
  /// large pages where it can, which makes the first touch of a fresh block several times
  /// cheaper than page by page. Only a hint; the block stays as it is.
  void AdviseFullUse() const noexcept { AdviseFullUse(block, size); }
  /// The same for memory from elsewhere (a malloc'ed image buffer). Only the whole large pages
  /// inside [data, data + size) are advised, never memory around it.
  static void AdviseFullUse(void* data, std::size_t size) noexcept;
  /// Capacity for at least capacity bytes in bytes, its content kept: a new block is advised
  /// before the content is copied in, which an advice after std::string::reserve would be too
  /// late for (the copy would have touched its pages one by one). Throws std::bad_alloc, bytes
  /// then unchanged.
  static void ReserveAdvised(std::string& bytes, std::size_t capacity);

 private:
  void* block = nullptr;
  std::size_t size = 0;
};
