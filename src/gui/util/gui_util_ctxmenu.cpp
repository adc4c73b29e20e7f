/*
 * Fills menus with groups of labelled commands and turns a popup's selection into a return value.
 * The group methods pass lists of identifier and label-key pairs to one template, which gets each
 * text from the environment and appends the item; they touch no member, so they work on any menu.
 * Popup and OnMenu share chosenId: the event table routes a selection to OnMenu while PopupMenu
 * runs, and Popup then returns what was stored.
 */
#include "gui/util/gui_util_ctxmenu.h"

#include <wx/window.h>

#include <cstddef>

#include "gui/interf/gui_interf_str.h"
#include "util/str/util_str.h"

namespace {
struct LabelledCmd {
  int cmdId;
  const char* labelKey;
};

constexpr LabelledCmd kEdit = {CmdIdEdit, "menu_edit"};
constexpr LabelledCmd kClearClipboard = {CmdIdClearClipboard, "menu_clear_clipboard"};
constexpr LabelledCmd kCopy = {CmdIdCopy, "menu_copy"};
constexpr LabelledCmd kCopyAdd = {CmdIdCopyAdd, "menu_copy_add"};
constexpr LabelledCmd kCut = {CmdIdCut, "menu_cut"};
constexpr LabelledCmd kCutAdd = {CmdIdCutAdd, "menu_cut_add"};
constexpr LabelledCmd kPasteAbove = {CmdIdPasteAbove, "menu_paste_above"};
constexpr LabelledCmd kPasteBelow = {CmdIdPasteBelow, "menu_paste_below"};
constexpr LabelledCmd kNewAbove = {CmdIdNewAbove, "menu_new_above"};
constexpr LabelledCmd kNewBelow = {CmdIdNewBelow, "menu_new_below"};
constexpr LabelledCmd kDelete = {CmdIdDelete, "menu_delete"};
constexpr LabelledCmd kRename = {CmdIdRename, "menu_rename"};

// One label asked at a time, each item in the menu before the next is asked for: an exception
// from the environment keeps the items appended before it.
template <std::size_t N>
void AppendGroup(kvx_CGuiInterfEnv* env, wxMenu* menu, const LabelledCmd (&group)[N]) {
  // N is deduced from the caller's braced list, so {kNewAbove, kNewBelow} gives 2 and no count
  // needs keeping in step.
  const kvx_CUtilStr context("");
  for (const LabelledCmd& cmd : group) {
    const kvx_CUtilStr label = env->GetText(context, kvx_CUtilStr(cmd.labelKey));
    menu->Append(cmd.cmdId, kvx_GuiInterfWxStrOfEngStr(label), wxEmptyString, wxITEM_NORMAL);
  }
}
}  // namespace

kvx_CGuiUtilCtxMenu::kvx_CGuiUtilCtxMenu() = default;

kvx_CGuiUtilCtxMenu::~kvx_CGuiUtilCtxMenu() = default;

int kvx_CGuiUtilCtxMenu::Popup(wxWindow* window, const wxPoint& pos) {
  // Reset for each popup, so a menu closed without a choice gives -1 and not the command of an
  // earlier popup.
  chosenId = -1;
  // The toolkit delivers a selection to OnMenu before PopupMenu returns; its result adds
  // nothing to that.
  if (window) window->PopupMenu(this, pos);
  return chosenId;
}

void kvx_CGuiUtilCtxMenu::CheckAppendSeparator(wxMenu* menu) {
  if (menu->GetMenuItemCount() != 0) menu->AppendSeparator();
}

void kvx_CGuiUtilCtxMenu::AppendEdit(kvx_CGuiInterfEnv* env, wxMenu* menu) {
  AppendGroup(env, menu, {kEdit});
}

void kvx_CGuiUtilCtxMenu::AppendRename(kvx_CGuiInterfEnv* env, wxMenu* menu) {
  AppendGroup(env, menu, {kRename});
}

void kvx_CGuiUtilCtxMenu::AppendListBasic(kvx_CGuiInterfEnv* env, wxMenu* menu) {
  AppendGroup(env, menu, {kCopy, kCut, kPasteAbove, kPasteBelow, kDelete});
}

void kvx_CGuiUtilCtxMenu::AppendListBasicAdd(kvx_CGuiInterfEnv* env, wxMenu* menu) {
  // The order in the braces is the order of the items in the menu.
  AppendGroup(env, menu,
              {kClearClipboard, kCopy, kCopyAdd, kCut, kCutAdd, kPasteAbove, kPasteBelow, kDelete});
}

void kvx_CGuiUtilCtxMenu::AppendListNew(kvx_CGuiInterfEnv* env, wxMenu* menu) {
  AppendGroup(env, menu, {kNewAbove, kNewBelow});
}

void kvx_CGuiUtilCtxMenu::OnMenu(wxCommandEvent& event) {
  // Without event.Skip() the toolkit takes the event as handled; skipping it would let the window
  // act on the command as well as Popup's caller.
  chosenId = event.GetId();
}

// clang-format off
wxBEGIN_EVENT_TABLE(kvx_CGuiUtilCtxMenu, wxMenu)
  EVT_MENU(wxID_ANY, kvx_CGuiUtilCtxMenu::OnMenu)
wxEND_EVENT_TABLE()
