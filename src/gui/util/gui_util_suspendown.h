#pragma once
#include "gui/interf/gui_interf_own.h"
#include "gui/util/gui_util_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"

/// A scope guard that empties an eye on an owner and points it back when it ends.
///
/// While the guard lives, ownEye finds no owner; at its end ownEye points to the suspended owner
/// again, or to nothing if that owner has gone meanwhile, whatever ownEye was pointed at in
/// between. The guard that ends last decides what ownEye points to. ownEye must outlive the
/// guard and every copy of it; the guard owns nothing, it only observes the owner.
/// \ingroup resources
class KVX_GUI_UTIL_API kvx_CGuiUtilSuspendOwn {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// Saves ownEye's owner (or its emptiness) and empties ownEye.
  explicit kvx_CGuiUtilSuspendOwn(kvx_CUtilEye<kvx_CGuiInterfOwn>& ownEye);
  /// Suspends the same eye and saves the same owner; the eye itself is not touched.
  kvx_CGuiUtilSuspendOwn(const kvx_CGuiUtilSuspendOwn& other);
  /// Not assignable: a guard stays with the eye it was made for.
  kvx_CGuiUtilSuspendOwn& operator=(const kvx_CGuiUtilSuspendOwn&) = delete;
  /// Points ownEye back to the saved owner, or to nothing if it has gone.
  ~kvx_CGuiUtilSuspendOwn();

 private:
  kvx_CUtilEye<kvx_CGuiInterfOwn>& ownEye;
  // Observes the suspended owner, so that its end is noticed while ownEye is empty.
  kvx_CUtilEye<kvx_CGuiInterfOwn> savedEye;
};
