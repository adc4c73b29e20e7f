#pragma once
// Observer pointers ("eyes"): a kvx_CUtilEye<T> points at an observable object and becomes null
// by itself when that object is destroyed, so nothing ever points at a destroyed observable.
#include "util/base/util_api.h"

class kvx_CUtilEyeRef;

// The observable side. It keeps the eyes registered with it in an intrusive list.
class KVX_UTIL_API kvx_CUtilEyeBase {
 public:
  kvx_CUtilEyeBase() noexcept = default;
  // A copy is another object: it starts unobserved.
  kvx_CUtilEyeBase(const kvx_CUtilEyeBase&) noexcept {}
  // Each side keeps its own eyes.
  kvx_CUtilEyeBase& operator=(const kvx_CUtilEyeBase&) noexcept { return *this; }
  // Nulls every eye on this object.
  virtual ~kvx_CUtilEyeBase();

  bool EyeHasObservers() const noexcept { return eyeFirst != nullptr; }

 private:
  friend class kvx_CUtilEyeRef;
  // Called once for each eye that leaves this object while it lives (detached, re-attached
  // elsewhere or destroyed); not when the object itself goes.
  virtual void EyeNotifDisconnect(kvx_CUtilEyeRef& eye);

  kvx_CUtilEyeRef* eyeFirst = nullptr;
};

// One registration with an observable.
class KVX_UTIL_API kvx_CUtilEyeRef {
 public:
  kvx_CUtilEyeRef() noexcept = default;
  kvx_CUtilEyeRef(const kvx_CUtilEyeRef&) = delete;
  kvx_CUtilEyeRef& operator=(const kvx_CUtilEyeRef&) = delete;
  virtual ~kvx_CUtilEyeRef();

  // Leaves the current observable (if any) and registers with base; null registers nowhere.
  void EyeAttachTo(kvx_CUtilEyeBase* base);
  void EyeDetach();
  kvx_CUtilEyeBase* EyeGetBase() const noexcept { return eyeBase; }

 protected:
  // The observable is being destroyed; the registration is already gone.
  virtual void EyeOnTargetGone() noexcept {}

 private:
  friend class kvx_CUtilEyeBase;
  void Unlink() noexcept;

  kvx_CUtilEyeBase* eyeBase = nullptr;
  kvx_CUtilEyeRef* eyePrev = nullptr;
  kvx_CUtilEyeRef* eyeNext = nullptr;
};

// Registration plus a typed pointer. The two are separate: EyeAttachTo sets the registration,
// EyeSetPtr the pointer, EyeSet both. T must derive (possibly virtually) from kvx_CUtilEyeBase.
template <class T>
class kvx_CUtilEye : public kvx_CUtilEyeRef {
 public:
  kvx_CUtilEye() noexcept = default;
  explicit kvx_CUtilEye(T* target) { EyeSet(target); }
  // A copy observes the same target.
  kvx_CUtilEye(const kvx_CUtilEye& other) : kvx_CUtilEyeRef() { EyeSet(other.ptr); }
  kvx_CUtilEye& operator=(const kvx_CUtilEye& other) {
    if (this != &other) EyeSet(other.ptr);
    return *this;
  }

  // The pointer is emptied first: if leaving the old target throws, the eye is registered
  // nowhere and points nowhere rather than at a target that no longer tells it of its end.
  void EyeSet(T* target) {
    ptr = nullptr;
    EyeAttachTo(BaseOf(target));
    ptr = target;
  }
  void EyeSetPtr(T* target) noexcept { ptr = target; }
  static kvx_CUtilEyeBase* BaseOf(T* target) noexcept {
    return target ? static_cast<kvx_CUtilEyeBase*>(target) : nullptr;
  }

  T* Get() const noexcept { return ptr; }
  T* operator->() const noexcept { return ptr; }
  explicit operator bool() const noexcept { return ptr != nullptr; }

 protected:
  void EyeOnTargetGone() noexcept override { ptr = nullptr; }

 private:
  T* ptr = nullptr;
};
