#pragma once
// Opens a file by a name relative to a folder in one step that nothing done meanwhile (a folder
// or a file swapped for a link that leads out, a FIFO put in its place) can turn into a file
// outside the folder. The kernel resolves where it can (openat2 beneath the folder); where it
// cannot, the name is walked here a component at a time, never following a link by name, with
// the links that stay inside the folder resolved here and ".." never above the folder.
// A link with an absolute target leads out, whatever it names.
#include <string>

#include "util/file/util_filedesc.h"

class kvx_CCompResMgrBeneath {
 public:
  // root: the folder, opened (O_PATH is enough); rootPath: its real path; name: '/'-separated
  // components, none empty, "." or "..". The descriptor is open for reading with O_NONBLOCK
  // and may be anything but a link (the caller checks what it is); path gets the
  // path that it was opened by, rootPath and the name with its links resolved. Not open when
  // the name leads out of the folder or to nothing.
  static kvx_CUtilFileDesc Open(int root, const std::string& rootPath, const std::string& name,
                                std::string& path);
};
