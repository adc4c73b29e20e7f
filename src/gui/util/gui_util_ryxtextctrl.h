#pragma once
#include <wx/textctrl.h>

#include "gui/interf/gui_interf_env.h"
#include "gui/util/gui_util_api.h"
#include "sys/sys_mem.h"
#include "util/base/util_eye.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"

class kvx_CUtilRyxChunk;

/// Told about every change of the control's text that the control did not make itself (typing,
/// cutting, pasting, undo). Observable: destroying it while a control refers to it is allowed.
///
/// A tool derives from it, implements NotifTextChanged and hands it to
/// kvx_CGuiUtilRyxTextCtrl::SetNotif; the control keeps an eye on it and never owns it.
/// \ingroup chunkedit
class KVX_GUI_UTIL_API kvx_CGuiUtilRyxTextCtrlNotif : public kvx_CUtilEyeBase {
 public:
  kvx_CGuiUtilRyxTextCtrlNotif() = default;
  /// A copy is another object: no control refers to it.
  kvx_CGuiUtilRyxTextCtrlNotif(const kvx_CGuiUtilRyxTextCtrlNotif&) = default;
  /// Each side keeps the controls that refer to it.
  kvx_CGuiUtilRyxTextCtrlNotif& operator=(const kvx_CGuiUtilRyxTextCtrlNotif&) = default;
  ~kvx_CGuiUtilRyxTextCtrlNotif() override;

  /// Called once for each text-change event of such a change, within the toolkit's dispatch
  /// of the event.
  virtual void NotifTextChanged() = 0;
};

/// The editor widget for one data chunk: shows the chunk's text form, reports the user's edits
/// and reads the edited text back into a chunk.
///
/// The engine writes and reads the text (UTF-8, through a scratch stream of the environment);
/// the control only moves it in and out of the toolkit's rich multi-line text control, which
/// does not wrap lines. The edited text lives in the widget alone: the control keeps no chunk,
/// and whether the text was edited since the last load is the widget's `IsModified`. The
/// caller owns the chunks it passes in and gets back; the control holds eyes on the
/// environment and the notification object and owns neither. The text is the
/// \ref md_chunk_text "chunk text form".
///
/// The environment must outlive the control. Should it go first anyway, the control calls
/// nothing through it: restyling is skipped, Load and LoadSoft leave the widget as it is, the
/// storing operations give null (StoreCheck false, outChunk untouched) and DepJumpToInfo only
/// focuses.
///
/// Lines and columns of places count from 1 and columns count characters (code points), as the
/// chunk reader and the widget both do.
/// \ingroup chunkedit
class KVX_GUI_UTIL_API kvx_CGuiUtilRyxTextCtrl : public wxTextCtrl {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// Creates the widget, empty, as a child of parent; the environment's text attributes style
  /// every text it loads. env must not be null.
  kvx_CGuiUtilRyxTextCtrl(wxWindow* parent, kvx_CGuiInterfEnv* env);
  ~kvx_CGuiUtilRyxTextCtrl() override;

  /// Null stops the notifications; the last call wins.
  void SetNotif(kvx_CGuiUtilRyxTextCtrlNotif* notif);

  /// Replace the whole text by the chunk's text form (null: the empty text), notifying nobody,
  /// clear the modified state and keep the caret's line and column (the end of the text when
  /// the new text has no such place). A failure before the text is replaced leaves the widget
  /// as it was; the chunk writer's errors are thrown (it has no handler). A hidden control stays
  /// hidden.
  void Load(kvx_CUtilRyxChunk* chunk);
  /// Load, with the caret set a second time to its old line and column unless either was the
  /// first: it ends where Load puts it.
  void LoadSoft(kvx_CUtilRyxChunk* chunk);

  /// The chunk read from the text, errors going to msgHandler (null: errors are thrown).
  ///
  /// A syntax error gives null and one report (severity 2) with a code
  /// "util/ryx/util_ryxwork.*" and the error's place ("line:col") as its first info item. A
  /// scratch stream that refuses the text without throwing gives null and the error
  /// gui/util/gui_util_ryxtextctrl.write_failed (severity 2, no place): a part of the text must
  /// never pass for the whole. The text and the modified state stay as they are.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> StoreWith(kvx_CUtilMsgHandler* msgHandler);
  /// The same with errors going nowhere: null for broken text.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> StoreSilent();
  /// Text that reads without error is assigned to outChunk and gives true. On an error the
  /// caret goes to its place and a yes/no box asks the user; outChunk is left as it was and
  /// the answer is the result (true for Yes). So true means either "stored" or "broken text,
  /// keep the old data": a caller tells them apart by whether outChunk changed.
  ///
  /// The box is kvx_CGuiUtilStdDlg::DoMsgDlg over the control, with the environment's texts of
  /// the keys "dlg_ryxtext_syntaxerror_title" and "dlg_ryxtext_syntaxerror_text", whose
  /// placeholder [errortext] becomes the error's text. Escape and the close box answer neither
  /// Yes nor No: false, as No. The caret stays on the error whatever the answer. An exception
  /// leaves outChunk as it was.
  bool StoreCheck(kvx_CUtilPtr<kvx_CUtilRyxChunk>& outChunk);

  /// Focuses the control and puts the caret on the place in the text of the entry of chunk
  /// that info names (an entry read from text carries its place as its info). Always true; the
  /// caret stays when the entry has no place in the current text.
  ///
  /// The entry is found again in the current text by its path (kvx_CUtilRyxWork::ChunkConvertInfo),
  /// so the jump follows edits made since chunk was read; text that does not read leaves the
  /// caret.
  bool DepJumpToInfo(kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& info);

 protected:
  /// Applies the environment's text attributes to the whole current text, notifying nobody.
  /// Only the text there now is styled: the control sets no default style.
  void UpdateStyle();
  /// The text-change handler of the event table: tells the notification object, unless the
  /// control itself changes the text. It ends the event, so the parent does not see the
  /// control's text changes.
  void OnText(wxCommandEvent& event);
  /// Puts the caret at line and column, both from 1; a line below 1 leaves the caret, a column
  /// below 1 means the first.
  void GotoLineCol(int line, int col);

 private:
  void GotoPlace(const kvx_CUtilStr& place);

  kvx_CUtilEye<kvx_CGuiInterfEnv> envEye;
  kvx_CUtilEye<kvx_CGuiUtilRyxTextCtrlNotif> notifEye;
  // False while the control itself replaces or restyles the text.
  bool notifEnabled = true;

  wxDECLARE_EVENT_TABLE();
};
