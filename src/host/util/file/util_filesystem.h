#pragma once
// Path helpers. Engine paths use '/' as separator.
#include "util/base/util_api.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilFilesystem {
 public:
  // The part behind the last '/', extension included; the whole path when it has no '/', and
  // the empty string for a path that ends in '/'.
  static kvx_CUtilStr GetName(const kvx_CUtilStr& path);
};
