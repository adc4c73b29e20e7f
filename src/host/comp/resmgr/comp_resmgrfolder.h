#pragma once
// A resource manager over one folder: a resource name is a relative path inside the root
// ('/'-separated). Names that are absolute, empty, hold an empty, "." or ".." component or a
// NUL byte, or lead out of the root through a symbolic link (one with an absolute target, or a
// ".." that climbs above the root), are refused and behave as missing resources, as is
// anything but a regular file (a FIFO, a device, a folder). The name is resolved and opened in
// one step, so another program that writes inside the root cannot swap a folder or a file for
// a link out between a check and the open. The stream reads the file that was opened; the
// path is the one it was opened by: the root's real path and the name with its links resolved.
#include "comp/resmgr/comp_resmgr.h"
#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

class kvx_CUtilFileStream;

class KVX_GUI_INTERF_API kvx_CCompResMgrFolder : public kvx_CCompResMgr {
 public:
  explicit kvx_CCompResMgrFolder(const kvx_CUtilStr& root);
  ~kvx_CCompResMgrFolder() override;

  bool OpenResource(const kvx_CUtilStr& info, const kvx_CUtilStr& resName, bool needPath,
                    int variant, kvx_CUtilStr& outPath, kvx_CUtilPtr<kvx_CUtilStream>& outStream,
                    bool& outIsCopy, int mode) override;

  // The path of the file that resName names inside the root, as OpenResource gives it; empty
  // when refused or absent. Only a snapshot: a caller that reads the file uses OpenResource.
  kvx_CUtilStr Resolve(const kvx_CUtilStr& resName) const;

  const kvx_CUtilStr& GetRoot() const noexcept { return root; }

 private:
  kvx_CUtilPtr<kvx_CUtilFileStream> OpenStream(const kvx_CUtilStr& resName) const;

  kvx_CUtilStr root;
};
