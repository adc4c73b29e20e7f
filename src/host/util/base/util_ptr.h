#pragma once
#include <utility>

#include "sys/sys_mem.h"
#include "util/base/util_api.h"

/// Intrusive reference counting: chunks, fields, streams, bitmaps and message handlers derive
/// from this base and are held through kvx_CUtilPtr.
///
/// The last release deletes the object, through the memory hooks. An object starts with no
/// reference: make it with new and hand it to a kvx_CUtilPtr at once; one on the stack or
/// inside another object must never be held by one. Counts are not atomic; everything runs on
/// one thread.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilPtrBase {
  KVX_SYS_HOOKED_ALLOC

 public:
  kvx_CUtilPtrBase() noexcept = default;
  /// A copy is a new object: it starts unreferenced.
  kvx_CUtilPtrBase(const kvx_CUtilPtrBase&) noexcept {}
  /// Each side keeps its own count.
  kvx_CUtilPtrBase& operator=(const kvx_CUtilPtrBase&) noexcept { return *this; }
  virtual ~kvx_CUtilPtrBase();

  /// Adds a reference to obj. This and the two below accept null.
  static void RefAddOf(const kvx_CUtilPtrBase* obj) noexcept {
    if (obj) ++obj->refCount;
  }
  /// Drops a reference to obj; the last one deletes it.
  static void RefReleaseOf(const kvx_CUtilPtrBase* obj) noexcept {
    if (obj && --obj->refCount == 0) delete obj;
  }
  /// Adds a reference to newObj, then drops one to oldObj: newObj == oldObj is safe.
  static void RefAddReleaseOf(const kvx_CUtilPtrBase* newObj,
                              const kvx_CUtilPtrBase* oldObj) noexcept {
    RefAddOf(newObj);
    RefReleaseOf(oldObj);
  }

  /// The references held now.
  int RefGetCount() const noexcept { return refCount; }

 private:
  mutable int refCount = 0;
};

/// Holds one reference to a T (a kvx_CUtilPtrBase), or nothing. Copies share the object; the
/// last holder to let go deletes it.
/// \ingroup host_util
template <class T>
class kvx_CUtilPtr {
 public:
  kvx_CUtilPtr() noexcept = default;
  /// Takes a reference to obj (null: holds nothing); implicit, so that a new object goes
  /// straight into a pointer.
  kvx_CUtilPtr(T* obj) noexcept : ptr(obj) { kvx_CUtilPtrBase::RefAddOf(ptr); }
  /// Another reference to other's object.
  kvx_CUtilPtr(const kvx_CUtilPtr& other) noexcept : kvx_CUtilPtr(other.ptr) {}
  /// Takes other's reference; other holds nothing afterwards.
  kvx_CUtilPtr(kvx_CUtilPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
  /// A reference to other's object, of a class derived from T.
  template <class U>
  kvx_CUtilPtr(const kvx_CUtilPtr<U>& other) noexcept : kvx_CUtilPtr(other.Get()) {}
  ~kvx_CUtilPtr() { kvx_CUtilPtrBase::RefReleaseOf(ptr); }

  /// The assignments release the old object at once (not handed to a moved-from source), and
  /// only after this pointer has let go of it: its destructor may reach this pointer.
  kvx_CUtilPtr& operator=(const kvx_CUtilPtr& other) noexcept { return *this = other.ptr; }
  /// Takes other's reference; other holds nothing afterwards.
  kvx_CUtilPtr& operator=(kvx_CUtilPtr&& other) noexcept {
    if (this != &other)
      kvx_CUtilPtrBase::RefReleaseOf(std::exchange(ptr, std::exchange(other.ptr, nullptr)));
    return *this;
  }
  /// Takes a reference to obj (null: holds nothing).
  kvx_CUtilPtr& operator=(T* obj) noexcept {
    kvx_CUtilPtrBase::RefAddOf(obj);
    kvx_CUtilPtrBase::RefReleaseOf(std::exchange(ptr, obj));
    return *this;
  }

  /// The object, or null.
  T* Get() const noexcept { return ptr; }
  /// The object, unchecked: it must be there.
  T* operator->() const noexcept { return ptr; }
  /// The object, unchecked: it must be there.
  T& operator*() const noexcept { return *ptr; }
  /// Whether it holds an object.
  explicit operator bool() const noexcept { return ptr != nullptr; }

 private:
  T* ptr = nullptr;
};

/// Whether both hold the same object (or both nothing).
/// \relates kvx_CUtilPtr
template <class T, class U>
bool operator==(const kvx_CUtilPtr<T>& a, const kvx_CUtilPtr<U>& b) noexcept {
  return a.Get() == b.Get();
}
/// Whether they hold different objects.
/// \relates kvx_CUtilPtr
template <class T, class U>
bool operator!=(const kvx_CUtilPtr<T>& a, const kvx_CUtilPtr<U>& b) noexcept {
  return a.Get() != b.Get();
}
