#pragma once
#include <wx/menu.h>

#include "gui/interf/gui_interf_env.h"
#include "gui/util/gui_util_api.h"
#include "gui/util/gui_util_cmdid.h"
#include "sys/sys_mem.h"

/// The right-click menu over a tool's lists: popped up over a window, it hands back the chosen
/// command instead of sending it to the window.
///
/// Its groups of list-editing commands can be appended to any menu, this one or a tool's own:
/// plain items with the identifiers of kvx_EGuiUtilCmdId, labelled with what
/// kvx_CGuiInterfEnv::GetText answers for each command's label key (context "", the tool's own
/// texts). Each label is asked just before its item is appended, so an exception from the
/// environment keeps the items appended before it. No group adds a separator or looks at what the
/// menu already holds.
///
/// The caller owns the menu, on the stack or from `new` (which takes the memory hooks, so the
/// toolkit's delete meets them too); the items belong to the menu as in any `wxMenu`. The
/// menu's own event table ends every menu selection that reaches it; a tool's class derived
/// from it can chain its table to the library's.
/// \ingroup cmdmenus
class KVX_GUI_UTIL_API kvx_CGuiUtilCtxMenu : public wxMenu {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// An empty menu without a title.
  kvx_CGuiUtilCtxMenu();
  ~kvx_CGuiUtilCtxMenu() override;

  /// Shows the menu over window at pos (window's client coordinates; `wxDefaultPosition` is
  /// the mouse pointer) until it closes and gives the identifier chosen meanwhile, any item's,
  /// the tool's own too; -1 when nothing was chosen or window is null (then nothing is shown).
  ///
  /// The choice ends here: neither window nor its parents get a menu command for it, so the
  /// tool acts on the result. The toolkit's modal menu loop runs meanwhile, and with it the
  /// tool's other handlers and timers. Right after a popup closes, GTK may still hold the
  /// pointer grab until the X server confirms; a popup opened before that closes at once and
  /// gives -1, so a tool returns to its event loop between two popups.
  int Popup(wxWindow* window, const wxPoint& pos);

  /// A separator, unless the menu is empty: called before each group, it separates the groups
  /// and puts none above the first. It does not look at the last item, so two calls give two
  /// separators.
  static void CheckAppendSeparator(wxMenu* menu);

  /// Appends Edit (CmdIdEdit). Neither env nor menu may be null, here and in the other groups.
  static void AppendEdit(kvx_CGuiInterfEnv* env, wxMenu* menu);
  /// Appends Rename (CmdIdRename).
  static void AppendRename(kvx_CGuiInterfEnv* env, wxMenu* menu);
  /// Appends Copy, Cut, Paste above, Paste below and Delete (CmdIdCopy, CmdIdCut,
  /// CmdIdPasteAbove, CmdIdPasteBelow, CmdIdDelete).
  static void AppendListBasic(kvx_CGuiInterfEnv* env, wxMenu* menu);
  /// AppendListBasic with Clear clipboard first and the add-variants behind Copy and Cut
  /// (CmdIdClearClipboard, CmdIdCopy, CmdIdCopyAdd, CmdIdCut, CmdIdCutAdd, CmdIdPasteAbove,
  /// CmdIdPasteBelow, CmdIdDelete).
  static void AppendListBasicAdd(kvx_CGuiInterfEnv* env, wxMenu* menu);
  /// Appends New above and New below (CmdIdNewAbove, CmdIdNewBelow).
  static void AppendListNew(kvx_CGuiInterfEnv* env, wxMenu* menu);

 private:
  // Takes every selection and ends it here, so the window popped over gets no menu command.
  void OnMenu(wxCommandEvent& event);

  int chosenId = -1;

  // Exported with the class, so that a tool's derived class can chain its table to this one.
  wxDECLARE_EVENT_TABLE();
};
