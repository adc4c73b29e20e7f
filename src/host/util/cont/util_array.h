#pragma once
#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"
#include "util/msg/util_msg.h"

/// Thrown by GetAt for an index outside 0 to count - 1: the message
/// "util/cont/util_array.idx_out_of_range", caught as kvx_CUtilMsg too.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilArrayOutOfRange : public kvx_CUtilMsg {
 public:
  /// Its info items: the empty context, then elemType, function, count and index as the
  /// placeholders [1] to [4] of its text.
  kvx_CUtilArrayOutOfRange(const char* elemType, const char* function, int count, int index);
  ~kvx_CUtilArrayOutOfRange() override;
};

/// The engine's growable array: an element block, its capacity and the count of elements in use
/// (0 <= count <= capacity).
///
/// Blocks come from the array hooks only, their slots default-constructed and filled by
/// assignment, so T must be default-constructible, copyable and copy-assignable. Appending
/// grows the capacity to at least double, so n appends cost O(n). The array owns its block and
/// its elements.
/// \ingroup host_util
template <class T>
class kvx_CUtilArray {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// An empty array without a block.
  kvx_CUtilArray() noexcept = default;
  /// A copy of other's elements, in a block of other's count.
  kvx_CUtilArray(const kvx_CUtilArray& other) { *this = other; }
  /// Copies other's elements; a failure leaves this array as it was.
  kvx_CUtilArray& operator=(const kvx_CUtilArray& other) {
    if (this == &other) return *this;
    kvx_CUtilArray copy;
    copy.SetCapacity(other.count);
    for (int i = 0; i < other.count; ++i) copy.Append(other.elements[i]);
    Swap(copy);
    return *this;
  }
  ~kvx_CUtilArray() { FreeBlock(elements, capacity); }

  /// The elements in use.
  int GetCount() const noexcept { return count; }
  /// The slots of the block.
  int GetCapacity() const noexcept { return capacity; }
  /// The element block, null while the capacity is 0; the count first elements are in use. A
  /// toolkit call that takes a count and an array takes it as it is:
  /// `wxAcceleratorTable(accels.GetCount(), accels.GetBlock())`.
  T* GetBlock() const noexcept { return elements; }

  /// A copy of the element at index; throws kvx_CUtilArrayOutOfRange outside 0 to count - 1.
  T GetAt(int index) const {
    if (index < 0 || index >= count) throw kvx_CUtilArrayOutOfRange("?", "GetAt", count, index);
    return elements[index];
  }
  /// Unchecked access, for code that keeps to 0 to count - 1 itself.
  T& operator[](int index) noexcept { return elements[index]; }
  /// Unchecked access, for code that keeps to 0 to count - 1 itself.
  const T& operator[](int index) const noexcept { return elements[index]; }

  /// Appends a copy of value (which may be an element of this array) behind the count. A
  /// failure (std::bad_alloc, also for a capacity past INT_MAX, or a throwing assignment)
  /// leaves the elements and the count as they were.
  void Append(const T& value) {
    if (capacity >= count + 1) {
      elements[count] = value;
    } else {
      // A capacity that an int cannot hold is refused before anything changes.
      const long long grown = std::max(2LL * capacity, count + 1LL);
      if (grown > std::numeric_limits<int>::max()) throw std::bad_alloc();
      // value may be an element of the block that the growth frees.
      const T kept(value);
      SetCapacity(static_cast<int>(grown));
      elements[count] = kept;
    }
    ++count;
  }

  /// Inserts a copy of value at index, moving the elements from there on up by one; throws
  /// kvx_CUtilArrayOutOfRange outside 0 to count. A failure to grow leaves the array as it was;
  /// with room for one more (GetCapacity() > GetCount()) nothing is allocated. The elements'
  /// moves must not throw.
  void Insert(int index, const T& value) {
    if (index < 0 || index > count) throw kvx_CUtilArrayOutOfRange("?", "Insert", count, index);
    Append(value);
    std::rotate(elements + index, elements + count - 1, elements + count);
  }

  /// Removes the element at index, moving those behind it down by one and resetting the freed
  /// slot to T(); throws kvx_CUtilArrayOutOfRange outside 0 to count - 1. The elements' moves
  /// must not throw.
  void Remove(int index) {
    if (index < 0 || index >= count) throw kvx_CUtilArrayOutOfRange("?", "Remove", count, index);
    std::move(elements + index + 1, elements + count, elements + index);
    elements[--count] = T();
  }

  /// Changes the capacity to max(requested, count). The new block is default-constructed and
  /// takes the elements by assignment; a failure leaves the array as it was.
  void SetCapacity(int requested) {
    const int newCapacity = std::max(requested, count);
    if (newCapacity == capacity) return;
    T* block = AllocBlock(newCapacity);
    try {
      for (int i = 0; i < count; ++i) block[i] = elements[i];
    } catch (...) {
      FreeBlock(block, newCapacity);
      throw;
    }
    FreeBlock(elements, capacity);
    elements = block;
    capacity = newCapacity;
  }

  /// Resets every element in use to T() and the count to 0; the block stays.
  void Clear() noexcept {
    for (int i = 0; i < count; ++i) elements[i] = T();
    count = 0;
  }

  /// Exchanges the blocks, capacities and counts of the two arrays.
  void Swap(kvx_CUtilArray& other) noexcept {
    std::swap(elements, other.elements);
    std::swap(capacity, other.capacity);
    std::swap(count, other.count);
  }

 private:
  static T* AllocBlock(int slots) {
    if (slots <= 0) return nullptr;
    if (static_cast<std::size_t>(slots) > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_alloc();
    }
    void* raw = kvx_SysAllocArray(sizeof(T) * static_cast<std::size_t>(slots));
    T* block = static_cast<T*>(raw);
    int made = 0;
    try {
      for (; made < slots; ++made) new (block + made) T();
    } catch (...) {
      DestroySlots(block, made);
      kvx_SysFreeArray(raw);
      throw;
    }
    return block;
  }
  // The old block goes to the free hook also when it is null.
  static void FreeBlock(T* block, int slots) noexcept {
    DestroySlots(block, slots);
    kvx_SysFreeArray(block);
  }
  static void DestroySlots(T* block, int slots) noexcept {
    for (int i = 0; i < slots; ++i) block[i].~T();
  }

  T* elements = nullptr;
  int capacity = 0;
  int count = 0;
};

/// An owned block of default-constructed elements from the array hooks, freed with the owner.
/// It moves but does not copy.
/// \ingroup host_util
template <class T>
class kvx_CUtilOwnArray {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// No block.
  kvx_CUtilOwnArray() noexcept = default;
  /// n default-constructed elements (no block for 0); throws std::bad_alloc, or what T's
  /// constructor throws, with nothing left behind.
  explicit kvx_CUtilOwnArray(std::size_t n) : block(Alloc(n)), count(n) {}
  /// Takes other's block; other has none afterwards.
  kvx_CUtilOwnArray(kvx_CUtilOwnArray&& other) noexcept
      : block(std::exchange(other.block, nullptr)), count(std::exchange(other.count, 0)) {}
  /// Frees the own block and takes other's; other has none afterwards.
  kvx_CUtilOwnArray& operator=(kvx_CUtilOwnArray&& other) noexcept {
    kvx_CUtilOwnArray old(std::move(*this));
    block = std::exchange(other.block, nullptr);
    count = std::exchange(other.count, 0);
    return *this;
  }
  /// Not copyable: one owner per block.
  kvx_CUtilOwnArray(const kvx_CUtilOwnArray&) = delete;
  /// Not assignable from a copy, for the same reason.
  kvx_CUtilOwnArray& operator=(const kvx_CUtilOwnArray&) = delete;
  ~kvx_CUtilOwnArray() { Free(block, count); }

  /// The block, null without one.
  T* Get() const noexcept { return block; }
  /// The number of elements.
  std::size_t GetCount() const noexcept { return count; }
  /// Unchecked access to element index.
  T& operator[](std::size_t index) const noexcept { return block[index]; }

 private:
  static T* Alloc(std::size_t count) {
    if (count == 0) return nullptr;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    void* raw = kvx_SysAllocArray(sizeof(T) * count);
    T* made = static_cast<T*>(raw);
    std::size_t done = 0;
    try {
      for (; done < count; ++done) new (made + done) T();
    } catch (...) {
      Free(made, done);
      throw;
    }
    return made;
  }
  static void Free(T* block, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) block[i].~T();
    if (block) kvx_SysFreeArray(block);
  }

  T* block = nullptr;
  std::size_t count = 0;
};
