#pragma once
// Intrusive reference counting: chunks, fields, streams, bitmaps and message handlers are held
// through kvx_CUtilPtr. Counts are not atomic; everything runs on one thread.
#include <utility>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"

class KVX_UTIL_API kvx_CUtilPtrBase {
  KVX_SYS_HOOKED_ALLOC

 public:
  kvx_CUtilPtrBase() noexcept = default;
  // A copy is a new object: it starts unreferenced.
  kvx_CUtilPtrBase(const kvx_CUtilPtrBase&) noexcept {}
  kvx_CUtilPtrBase& operator=(const kvx_CUtilPtrBase&) noexcept { return *this; }
  virtual ~kvx_CUtilPtrBase();

  // All three accept null. The last release deletes the object.
  static void RefAddOf(const kvx_CUtilPtrBase* obj) noexcept {
    if (obj) ++obj->refCount;
  }
  static void RefReleaseOf(const kvx_CUtilPtrBase* obj) noexcept {
    if (obj && --obj->refCount == 0) delete obj;
  }
  // Adds before it releases, so that newObj == oldObj is safe.
  static void RefAddReleaseOf(const kvx_CUtilPtrBase* newObj,
                              const kvx_CUtilPtrBase* oldObj) noexcept {
    RefAddOf(newObj);
    RefReleaseOf(oldObj);
  }

  int RefGetCount() const noexcept { return refCount; }

 private:
  mutable int refCount = 0;
};

template <class T>
class kvx_CUtilPtr {
 public:
  kvx_CUtilPtr() noexcept = default;
  kvx_CUtilPtr(T* obj) noexcept : ptr(obj) { kvx_CUtilPtrBase::RefAddOf(ptr); }
  kvx_CUtilPtr(const kvx_CUtilPtr& other) noexcept : kvx_CUtilPtr(other.ptr) {}
  kvx_CUtilPtr(kvx_CUtilPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
  template <class U>
  kvx_CUtilPtr(const kvx_CUtilPtr<U>& other) noexcept : kvx_CUtilPtr(other.Get()) {}
  ~kvx_CUtilPtr() { kvx_CUtilPtrBase::RefReleaseOf(ptr); }

  // The old object is released at once (not handed to a moved-from source), and only after
  // this pointer has let go of it: its destructor may reach this pointer.
  kvx_CUtilPtr& operator=(const kvx_CUtilPtr& other) noexcept { return *this = other.ptr; }
  kvx_CUtilPtr& operator=(kvx_CUtilPtr&& other) noexcept {
    if (this != &other)
      kvx_CUtilPtrBase::RefReleaseOf(std::exchange(ptr, std::exchange(other.ptr, nullptr)));
    return *this;
  }
  kvx_CUtilPtr& operator=(T* obj) noexcept {
    kvx_CUtilPtrBase::RefAddOf(obj);
    kvx_CUtilPtrBase::RefReleaseOf(std::exchange(ptr, obj));
    return *this;
  }

  T* Get() const noexcept { return ptr; }
  T* operator->() const noexcept { return ptr; }
  T& operator*() const noexcept { return *ptr; }
  explicit operator bool() const noexcept { return ptr != nullptr; }

 private:
  T* ptr = nullptr;
};

template <class T, class U>
bool operator==(const kvx_CUtilPtr<T>& a, const kvx_CUtilPtr<U>& b) noexcept {
  return a.Get() == b.Get();
}
template <class T, class U>
bool operator!=(const kvx_CUtilPtr<T>& a, const kvx_CUtilPtr<U>& b) noexcept {
  return a.Get() != b.Get();
}
