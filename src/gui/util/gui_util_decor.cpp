/*
 * Builds document labels in layers: the path forms mark the text through the dirty form first,
 * then add parentheses if the environment's check of the path fails.
 */
#include "gui/util/gui_util_decor.h"

#include "gui/interf/gui_interf_env.h"
#include "util/file/util_filesystem.h"

kvx_CUtilStr kvx_CGuiUtilDecor::CalcDirty(const kvx_CUtilStr& text, bool dirty) {
  kvx_CUtilStr result = text;
  if (dirty) result = result + "*";
  return result;
}

kvx_CUtilStr kvx_CGuiUtilDecor::CalcPathText(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& text,
                                             const kvx_CUtilStr& path, bool dirty) {
  kvx_CUtilStr result = CalcDirty(text, dirty);
  // Wrapping comes after the star, which therefore stays inside: "a" when dirty becomes "a*", then
  // "( a* )".
  if (!env->CheckPath(path)) result = "( " + result + " )";
  return result;
}

kvx_CUtilStr kvx_CGuiUtilDecor::CalcPathName(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& path,
                                             bool dirty) {
  return CalcPathText(env, kvx_CUtilFilesystem::GetName(path), path, dirty);
}
