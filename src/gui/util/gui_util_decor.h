#pragma once
#include "gui/util/gui_util_api.h"
#include "util/str/util_str.h"

class kvx_CGuiInterfEnv;

/// Labels of documents, as in window titles: "*" right after the text of a document with
/// unsaved changes, and "( " ... " )" around the text of one whose path fails the environment's
/// check. Nothing already in the text is stripped or merged.
/// \ingroup dialogs
class KVX_GUI_UTIL_API kvx_CGuiUtilDecor {
 public:
  /// text, with "*" behind it when dirty.
  static kvx_CUtilStr CalcDirty(const kvx_CUtilStr& text, bool dirty);
  /// CalcDirty of text, in parentheses when kvx_CGuiInterfEnv::CheckPath of path answers
  /// false: "( name* )". Asks env (never null) about path exactly once, whatever text and dirty
  /// are.
  static kvx_CUtilStr CalcPathText(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& text,
                                   const kvx_CUtilStr& path, bool dirty);
  /// CalcPathText with the name part of path (what follows its last '/', the whole path
  /// without one) as the text: shows the name, asks about the whole path.
  static kvx_CUtilStr CalcPathName(kvx_CGuiInterfEnv* env, const kvx_CUtilStr& path, bool dirty);
};
