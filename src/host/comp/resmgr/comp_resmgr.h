#pragma once
#include "gui/interf/gui_interf_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_ptr.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

/// The engine's resource manager: finds a resource by name and opens it as a stream.
///
/// An interface: the engine gives a tool its manager, and kvx_CCompResMgrFolder is one over a
/// folder. The tool owns the manager; kvx_CGuiUtilResUtil only calls it.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CCompResMgr {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// The fixed values of OpenResource's variant and mode.
  enum : int {
    VariantBase = 0,  ///< The resource as named (others: localised or reduced forms).
    ModeRead = 0,     ///< Open for reading from the start.
  };

  kvx_CCompResMgr() = default;
  /// Not copyable: a manager stands for one store of resources.
  kvx_CCompResMgr(const kvx_CCompResMgr&) = delete;
  /// Not assignable, for the same reason.
  kvx_CCompResMgr& operator=(const kvx_CCompResMgr&) = delete;
  virtual ~kvx_CCompResMgr();

  /// Opens resource resName (info is the caller's context). True, with outStream open at the
  /// resource's start, when the manager holds it; false, with outStream null, when not. With
  /// needPath, outPath names a file that holds the resource and that can be opened by name;
  /// outIsCopy tells whether that file is a temporary copy the manager made (so the caller
  /// must not keep the path). A manager that cannot give a variant or a mode treats the
  /// resource as missing.
  virtual bool OpenResource(const kvx_CUtilStr& info, const kvx_CUtilStr& resName, bool needPath,
                            int variant, kvx_CUtilStr& outPath,
                            kvx_CUtilPtr<kvx_CUtilStream>& outStream, bool& outIsCopy,
                            int mode) = 0;
};
