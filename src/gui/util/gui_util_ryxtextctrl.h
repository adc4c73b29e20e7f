#pragma once
// The editor widget for one data chunk: shows the chunk's text form, reports the user's edits
// and reads the edited text back into a chunk. The engine writes and reads the text (UTF-8);
// the control only moves it in and out of the toolkit's rich multi-line text control.
#include <wx/textctrl.h>

#include "gui/interf/gui_interf_env.h"
#include "gui/util/gui_util_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"

class kvx_CUtilRyxChunk;

// Told about every change of the control's text that the control did not make itself (typing,
// cutting, pasting, undo). Observable: destroying it while a control refers to it is allowed.
class KVX_GUI_UTIL_API kvx_CGuiUtilRyxTextCtrlNotif : public kvx_CUtilEyeBase {
 public:
  kvx_CGuiUtilRyxTextCtrlNotif() = default;
  kvx_CGuiUtilRyxTextCtrlNotif(const kvx_CGuiUtilRyxTextCtrlNotif&) = default;
  kvx_CGuiUtilRyxTextCtrlNotif& operator=(const kvx_CGuiUtilRyxTextCtrlNotif&) = default;
  ~kvx_CGuiUtilRyxTextCtrlNotif() override;

  virtual void NotifTextChanged() = 0;
};

// The environment must outlive the control. Should it go first anyway, the control calls
// nothing through it: restyling is skipped, Load and LoadSoft leave the widget as it is, the
// storing operations give null (StoreCheck false, outChunk untouched) and DepJumpToInfo only
// focuses.
//
// Lines and columns of places count from 1 and columns count characters (code points), as the
// chunk reader and the widget both do.
class KVX_GUI_UTIL_API kvx_CGuiUtilRyxTextCtrl : public wxTextCtrl {
  KVX_SYS_HOOKED_ALLOC

 public:
  kvx_CGuiUtilRyxTextCtrl(wxWindow* parent, kvx_CGuiInterfEnv* env);
  ~kvx_CGuiUtilRyxTextCtrl() override;

  // Null stops the notifications.
  void SetNotif(kvx_CGuiUtilRyxTextCtrlNotif* notif);

  // Replace the whole text by the chunk's text form (null: the empty text), notifying nobody,
  // clear the modified state and keep the caret's line and column. A failure before the text
  // is replaced leaves the widget as it was.
  void Load(kvx_CUtilRyxChunk* chunk);
  void LoadSoft(kvx_CUtilRyxChunk* chunk);

  // The chunk read from the text, errors going to msgHandler (null: errors are thrown). A
  // scratch stream that refuses the text without throwing gives null and the error
  // gui/util/gui_util_ryxtextctrl.write_failed (severity 2, no place): a part of the text must
  // never pass for the whole.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> StoreWith(kvx_CUtilMsgHandler* msgHandler);
  // The same with errors going nowhere: whatever the reader gives for broken text.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> StoreSilent();
  // Text that reads without error is assigned to outChunk and gives true. On an error the
  // caret goes to its place and a yes/no box asks the user; outChunk is left as it was and
  // the answer is the result (true for Yes). So true means either "stored" or "broken text,
  // keep the old data": a caller tells them apart by whether outChunk changed.
  bool StoreCheck(kvx_CUtilPtr<kvx_CUtilRyxChunk>& outChunk);

  // Focuses the control and puts the caret on the place in the text of the entry of chunk
  // that info names (an entry read from text carries its place as its info). Always true; the
  // caret stays when the entry has no place in the current text.
  bool DepJumpToInfo(kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& info);

 protected:
  void UpdateStyle();
  void OnText(wxCommandEvent& event);
  // Line and column from 1; a line below 1 leaves the caret, a column below 1 means the first.
  void GotoLineCol(int line, int col);

 private:
  void GotoPlace(const kvx_CUtilStr& place);

  kvx_CUtilEye<kvx_CGuiInterfEnv> envEye;
  kvx_CUtilEye<kvx_CGuiUtilRyxTextCtrlNotif> notifEye;
  // False while the control itself replaces or restyles the text.
  bool notifEnabled = true;

  wxDECLARE_EVENT_TABLE();
};
