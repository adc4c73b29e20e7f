/*
 * Keeps each observable's eyes in a doubly linked list threaded through the eyes, newest first, so
 * joining and leaving take constant time.
 */
#include "util/base/util_eye.h"

kvx_CUtilEyeBase::~kvx_CUtilEyeBase() {
  while (kvx_CUtilEyeRef* eye = eyeFirst) {
    // Unlinking advances eyeFirst, which ends the loop, and the callback then finds its eye
    // already unregistered.
    eye->Unlink();
    eye->EyeOnTargetGone();
  }
}

void kvx_CUtilEyeBase::EyeNotifDisconnect(kvx_CUtilEyeRef&) {}

kvx_CUtilEyeRef::~kvx_CUtilEyeRef() {
  EyeDetach();
}

void kvx_CUtilEyeRef::EyeAttachTo(kvx_CUtilEyeBase* base) {
  if (base == eyeBase) return;
  EyeDetach();
  if (!base) return;
  eyeBase = base;
  eyeNext = base->eyeFirst;
  if (eyeNext) eyeNext->eyePrev = this;
  base->eyeFirst = this;
}

void kvx_CUtilEyeRef::EyeDetach() {
  // Saved first, because Unlink clears eyeBase before the notification needs it.
  kvx_CUtilEyeBase* base = eyeBase;
  if (!base) return;
  Unlink();
  base->EyeNotifDisconnect(*this);
}

void kvx_CUtilEyeRef::Unlink() noexcept {
  if (eyePrev)
    eyePrev->eyeNext = eyeNext;
  else
    eyeBase->eyeFirst = eyeNext;
  if (eyeNext) eyeNext->eyePrev = eyePrev;
  eyeBase = nullptr;
  eyePrev = eyeNext = nullptr;
}
