#pragma once
#include <wx/bmpbuttn.h>

#include "gui/interf/gui_interf_env.h"
#include "gui/util/gui_util_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"
#include "util/str/util_str.h"

/// A bitmap button that shows a help entry through the GUI environment.
///
/// Its face is the environment's help image; a click shows the entry named by the help context
/// and topic given at construction. A button without a topic hides itself once, when it is
/// made. It outlives the environment without harm: a click then does nothing. The button keeps
/// its own references to the two strings and an eye on the environment, which it does not own;
/// like any child window it is destroyed with its parent.
/// \ingroup resources
class KVX_GUI_UTIL_API kvx_CGuiUtilHelpButton : public wxBitmapButton {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// Creates the button in parent with env's kvx_CGuiInterfEnv::GetHelpImage as its face (an
  /// invalid image gives a button without one). A non-empty helpTopic is announced to env
  /// (kvx_CGuiInterfEnv::AnnounceHelp) once; an empty one hides the button instead. env must
  /// not be null; an exception from it passes to the caller.
  kvx_CGuiUtilHelpButton(wxWindow* parent, kvx_CGuiInterfEnv* env, const kvx_CUtilStr& helpContext,
                         const kvx_CUtilStr& helpTopic);
  ~kvx_CGuiUtilHelpButton() override;

  /// The click handler of the event table: kvx_CGuiInterfEnv::ShowHelp with the context and the
  /// topic given at construction, nothing once the environment has gone. Ends the click here:
  /// the parent does not see it.
  void OnButton(wxCommandEvent& event);

 private:
  kvx_CUtilEye<kvx_CGuiInterfEnv> env;
  kvx_CUtilStr helpContext;
  kvx_CUtilStr helpTopic;

  // Exported with the class, so that a tool's derived class can chain its table to this one.
  wxDECLARE_EVENT_TABLE();
};
