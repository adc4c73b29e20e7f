#pragma once
// A resource manager over one folder: a resource name is a relative path inside the root
// ('/'-separated). Names that are absolute, empty, hold an empty, "." or ".." component or a
// NUL byte, or lead out of the root through a symbolic link, are refused and behave as missing
// resources. The stream is a file stream; the path is the file's real path.
#include "comp/resmgr/comp_resmgr.h"
#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

class KVX_GUI_INTERF_API kvx_CCompResMgrFolder : public kvx_CCompResMgr {
 public:
  explicit kvx_CCompResMgrFolder(const kvx_CUtilStr& root);
  ~kvx_CCompResMgrFolder() override;

  bool OpenResource(const kvx_CUtilStr& info, const kvx_CUtilStr& resName, bool needPath,
                    int variant, kvx_CUtilStr& outPath, kvx_CUtilPtr<kvx_CUtilStream>& outStream,
                    bool& outIsCopy, int mode) override;

  // The real path of the file that resName names inside the root; empty when refused or absent.
  kvx_CUtilStr Resolve(const kvx_CUtilStr& resName) const;

  const kvx_CUtilStr& GetRoot() const noexcept { return root; }

 private:
  kvx_CUtilStr root;
};
