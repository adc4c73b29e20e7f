#pragma once
// The right-click menu over a tool's lists: popped up over a window, it hands back the chosen
// command instead of sending it to the window. Its groups of list-editing commands can be
// appended to any menu.
#include <wx/menu.h>

#include "gui/interf/gui_interf_env.h"
#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "sys/sys_mem.h"

class KVX_GUI_UTIL_API kvx_CGuiUtilCtxMenu : public wxMenu {
  KVX_SYS_HOOKED_ALLOC

 public:
  kvx_CGuiUtilCtxMenu();
  ~kvx_CGuiUtilCtxMenu() override;

  // Shows the menu over window at pos (window's client coordinates) until it closes and gives
  // the identifier chosen meanwhile, any item's, the tool's own too; -1 when nothing was chosen
  // or window is null (then nothing is shown).
  int Popup(wxWindow* window, const wxPoint& pos);

  // A separator, unless the menu is empty: called before each group, it separates the groups.
  static void CheckAppendSeparator(wxMenu* menu);

  // The command groups, labels from env by key. Neither env nor menu may be null; a group adds
  // its items whatever the menu already holds.
  static void AppendEdit(kvx_CGuiInterfEnv* env, wxMenu* menu);
  static void AppendRename(kvx_CGuiInterfEnv* env, wxMenu* menu);
  static void AppendListBasic(kvx_CGuiInterfEnv* env, wxMenu* menu);
  // AppendListBasic with Clear Clipboard first and the add-variants behind Copy and Cut.
  static void AppendListBasicAdd(kvx_CGuiInterfEnv* env, wxMenu* menu);
  static void AppendListNew(kvx_CGuiInterfEnv* env, wxMenu* menu);

 private:
  // Takes every selection and ends it here, so the window popped over gets no menu command.
  void OnMenu(wxCommandEvent& event);

  int chosenId = -1;

  // Exported with the class, so that a tool's derived class can chain its table to this one.
  wxDECLARE_EVENT_TABLE();
};
