#pragma once
#include "util/base/util_api.h"

class kvx_CUtilEyeRef;

/// The observable side of eyes: it keeps the eyes registered with it in an intrusive list and
/// empties them when it goes.
///
/// Eyes (kvx_CUtilEye) point at an observable object and become null by themselves when that
/// object is destroyed, so nothing ever points at a destroyed observable. Neither side owns the
/// other.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilEyeBase {
 public:
  kvx_CUtilEyeBase() noexcept = default;
  /// A copy is another object: it starts unobserved.
  kvx_CUtilEyeBase(const kvx_CUtilEyeBase&) noexcept {}
  /// Each side keeps its own eyes.
  kvx_CUtilEyeBase& operator=(const kvx_CUtilEyeBase&) noexcept { return *this; }
  /// Nulls every eye on this object.
  virtual ~kvx_CUtilEyeBase();

  /// Whether any eye is registered with this object.
  bool EyeHasObservers() const noexcept { return eyeFirst != nullptr; }

 private:
  friend class kvx_CUtilEyeRef;
  /// Called once for each eye that leaves this object while it lives (detached, re-attached
  /// elsewhere or destroyed); not when the object itself goes. Does nothing unless overridden.
  virtual void EyeNotifDisconnect(kvx_CUtilEyeRef& eye);

  kvx_CUtilEyeRef* eyeFirst = nullptr;
};

/// One registration with an observable: the untyped part of an eye.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilEyeRef {
 public:
  kvx_CUtilEyeRef() noexcept = default;
  /// Not copyable: a registration belongs to one eye (kvx_CUtilEye copies by registering anew).
  kvx_CUtilEyeRef(const kvx_CUtilEyeRef&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilEyeRef& operator=(const kvx_CUtilEyeRef&) = delete;
  /// Leaves the observable, as EyeDetach does.
  virtual ~kvx_CUtilEyeRef();

  /// Leaves the current observable (if any) and registers with base; null registers nowhere.
  /// Attaching to the current observable again changes nothing.
  void EyeAttachTo(kvx_CUtilEyeBase* base);
  /// Leaves the current observable, which is told through its EyeNotifDisconnect; nothing
  /// without one.
  void EyeDetach();
  /// The observable registered with, or null.
  kvx_CUtilEyeBase* EyeGetBase() const noexcept { return eyeBase; }

 protected:
  /// The observable is being destroyed; the registration is already gone.
  virtual void EyeOnTargetGone() noexcept {}

 private:
  friend class kvx_CUtilEyeBase;
  void Unlink() noexcept;

  kvx_CUtilEyeBase* eyeBase = nullptr;
  kvx_CUtilEyeRef* eyePrev = nullptr;
  kvx_CUtilEyeRef* eyeNext = nullptr;
};

/// An eye: a pointer to an observable T that becomes null by itself when the T is destroyed.
///
/// Registration plus a typed pointer. The two are separate: EyeAttachTo sets the registration,
/// EyeSetPtr the pointer, EyeSet both. T must derive (possibly virtually) from kvx_CUtilEyeBase.
/// An eye owns nothing, and like the rest of the engine's utilities it is for one thread.
/// \ingroup host_util
template <class T>
class kvx_CUtilEye : public kvx_CUtilEyeRef {
 public:
  kvx_CUtilEye() noexcept = default;
  /// Observes target (null: nothing).
  explicit kvx_CUtilEye(T* target) { EyeSet(target); }
  /// A copy observes the same target.
  kvx_CUtilEye(const kvx_CUtilEye& other) : kvx_CUtilEyeRef() { EyeSet(other.ptr); }
  /// Observes other's target.
  kvx_CUtilEye& operator=(const kvx_CUtilEye& other) {
    if (this != &other) EyeSet(other.ptr);
    return *this;
  }

  /// Observes target (null: nothing). The pointer is emptied first: if leaving the old target
  /// throws, the eye is registered nowhere and points nowhere rather than at a target that no
  /// longer tells it of its end.
  void EyeSet(T* target) {
    ptr = nullptr;
    EyeAttachTo(BaseOf(target));
    ptr = target;
  }
  /// Sets the pointer alone, for code that keeps registration and pointer apart on purpose.
  void EyeSetPtr(T* target) noexcept { ptr = target; }
  /// target's observable base, or null.
  static kvx_CUtilEyeBase* BaseOf(T* target) noexcept {
    return target ? static_cast<kvx_CUtilEyeBase*>(target) : nullptr;
  }

  /// The target, or null once it has gone.
  T* Get() const noexcept { return ptr; }
  /// The target, unchecked: test the eye first.
  T* operator->() const noexcept { return ptr; }
  /// Whether the eye has a target.
  explicit operator bool() const noexcept { return ptr != nullptr; }

 protected:
  void EyeOnTargetGone() noexcept override { ptr = nullptr; }

 private:
  T* ptr = nullptr;
};
