/*
 * Cuts the last part out of a path's text: "maps/a.tga" gives "a.tga".
 */
#include "util/file/util_filesystem.h"

kvx_CUtilStr kvx_CUtilFilesystem::GetName(const kvx_CUtilStr& path) {
  const std::string_view text = path.GetView();
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return path;
  // For "maps/", substr(5) starts at the end, which is allowed.
  return kvx_CUtilStr(text.substr(slash + 1));
}
