#pragma once
#include "comp/resmgr/comp_resmgr.h"
#include "gui/interf/gui_interf_api.h"
#include "util/str/util_str.h"

class kvx_CUtilFileStream;

/// A resource manager over one folder: a resource name is a relative path inside the root
/// ('/'-separated).
///
/// Names that are absolute, empty, hold an empty, "." or ".." component or a NUL byte, or lead
/// out of the root through a symbolic link (one with an absolute target, or a ".." that climbs
/// above the root), are refused and behave as missing resources, as is anything but a regular
/// file (a FIFO, a device, a folder, a socket). The name is resolved and opened in one step
/// (by the kernel where it can, otherwise a component at a time, never following a link by
/// name), so another program that writes inside the root cannot swap a folder or a file for a
/// link out between a check and the open, and no open waits. The stream reads the file that
/// was opened; the path is the one it was opened by: the root's real path and the name with its
/// links resolved. The manager reports nothing: a refused name is a missing resource.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CCompResMgrFolder : public kvx_CCompResMgr {
 public:
  /// A manager over the folder root. Nothing is checked here: the root is resolved again at
  /// every opening (it may be a link that has moved since), and a missing root holds nothing.
  explicit kvx_CCompResMgrFolder(const kvx_CUtilStr& root);
  ~kvx_CCompResMgrFolder() override;

  /// Opens resName inside the root, for the base variant and reading only (any other variant or
  /// mode is a missing resource); info is not used. True with outStream a file stream at the
  /// file's start, outIsCopy false and, with needPath, outPath the file's real path; false with
  /// outStream null, outIsCopy false and outPath as it was. The stream has no handler: a later
  /// failed read or size query of it throws its kvx_CUtilMsg (util/stream/util_filestream.*).
  bool OpenResource(const kvx_CUtilStr& info, const kvx_CUtilStr& resName, bool needPath,
                    int variant, kvx_CUtilStr& outPath, kvx_CUtilPtr<kvx_CUtilStream>& outStream,
                    bool& outIsCopy, int mode) override;

  /// The path of the file that resName names inside the root, as OpenResource gives it; empty
  /// when refused or absent. Only a snapshot: a caller that reads the file uses OpenResource.
  kvx_CUtilStr Resolve(const kvx_CUtilStr& resName) const;

  /// The root as given, unresolved.
  const kvx_CUtilStr& GetRoot() const noexcept { return root; }

 private:
  kvx_CUtilPtr<kvx_CUtilFileStream> OpenStream(const kvx_CUtilStr& resName) const;

  kvx_CUtilStr root;
};
