#pragma once
#include "util/base/util_api.h"
#include "util/str/util_str.h"

/// Path helpers. Engine paths use '/' as separator; the helpers work on the text alone and
/// touch no file.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilFilesystem {
 public:
  /// The part behind the last '/', extension included (the label of a document in a title);
  /// the whole path when it has no '/', and the empty string for a path that ends in '/'.
  static kvx_CUtilStr GetName(const kvx_CUtilStr& path);
};
