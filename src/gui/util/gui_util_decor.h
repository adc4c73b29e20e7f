#pragma once
// Labels of documents, e.g. in window titles: "*" right after the text of a document with
// unsaved changes, and "( " ... " )" around the text of one whose path fails the environment's
// CheckPath. Nothing already in the text is stripped or merged.
#include "gui/util/gui_util_api.h"
#include "util/str/util_str.h"

class kvx_CGuiInterfEnv;

class KVX_GUI_UTIL_API kvx_CGuiUtilDecor {
 public:
  static kvx_CUtilStr CalcDirty(const kvx_CUtilStr& text, bool dirty);
  // Asks env (never null) about path exactly once, whatever text and dirty are; the dirty
  // marker goes inside the parentheses.
  static kvx_CUtilStr CalcPathText(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& text,
                                   const kvx_CUtilStr& path, bool dirty);
  // Shows the name part of path, asks about the whole path.
  static kvx_CUtilStr CalcPathName(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& path, bool dirty);
};
