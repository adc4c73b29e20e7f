#include "gui/util/gui_util_suspendown.h"

// The eye's copy constructor registers with the source's target and takes its pointer, so
// savedEye observes the owner before ownEye lets go of it. The pointer goes first: if the
// owner's disconnect notice throws, ownEye is already empty and unregistered, and the member
// savedEye is ended on the way out.
kvx_CGuiUtilSuspendOwn::kvx_CGuiUtilSuspendOwn(kvx_CUtilEye<kvx_CGuiInterfOwn>& ownEye)
    : ownEye(ownEye), savedEye(ownEye) {
  ownEye.EyeSetPtr(nullptr);
  ownEye.EyeDetach();
}

kvx_CGuiUtilSuspendOwn::kvx_CGuiUtilSuspendOwn(const kvx_CGuiUtilSuspendOwn& other)
    : ownEye(other.ownEye), savedEye(other.savedEye) {}

// Whatever ownEye was pointed at meanwhile is replaced: registration and pointer both follow
// savedEye, which is null if the owner has gone.
kvx_CGuiUtilSuspendOwn::~kvx_CGuiUtilSuspendOwn() {
  ownEye.EyeSet(savedEye.Get());
}
