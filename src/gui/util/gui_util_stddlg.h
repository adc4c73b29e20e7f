#pragma once
#include "gui/util/gui_util_api.h"
#include "util/cont/util_array.h"
#include "util/str/util_str.h"

class wxWindow;

/// Modal standard dialogs in one call, on engine strings: a message box, a one-line entry and a
/// combo-box choice.
///
/// The two editing dialogs show the value in its literal form (kvx_CUtilStrLit::ExpandStr) and
/// parse what the field holds on OK, so that quotes, newlines, control bytes and invalid UTF-8
/// survive a single-line field. Each dialog is built, run and destroyed within its call; its
/// modal loop runs the tool's other handlers meanwhile. parent may be null. Nothing is
/// reported; an exception passes to the caller.
///
/// Keyboard and close box, as wxWidgets 3.2 on GTK handles them (the library adds nothing):
/// Escape and the close box end each of these dialogs with wxID_CANCEL, a Yes/No box too, which
/// then answers neither wxID_YES nor wxID_NO, so a caller that tests for wxID_YES takes it as No.
/// Return presses the default button: OK, or Yes (No with wxNO_DEFAULT).
/// \ingroup dialogs
class KVX_GUI_UTIL_API kvx_CGuiUtilStdDlg {
 public:
  /// The id of the button that closed the box, as the toolkit reports it (wxID_OK, wxID_YES,
  /// wxID_NO or wxID_CANCEL). style goes to wxMessageDialog unchanged: its buttons, icon and
  /// default button are the caller's flags (wxYES_NO, wxOK, wxCANCEL, wxICON_..., wxNO_DEFAULT).
  static int DoMsgDlg(wxWindow* parent, const kvx_CUtilStr& caption, const kvx_CUtilStr& message,
                      int style);

  /// A one-line entry under message that edits value in place: true when the user confirmed
  /// with OK and value now holds the parse of the field's text; false, with value untouched
  /// (the same shared entry), otherwise. value is assigned last, so an exception leaves it as
  /// it was. OK without an edit gives true and the old value again.
  ///
  /// GTK's one-line entry keeps at most 64 KiB of UTF-8 and silently drops the rest, so a long
  /// value's literal (a 70 000-byte string, or 16 384 control bytes at four characters each)
  /// would come back cut. When the field holds less than the whole literal, it is made
  /// read-only, a note under it says why, and OK (or Return) gives true with value untouched;
  /// in the choice dialog a picked entry still replaces it.
  static bool DoTextDlg(wxWindow* parent, kvx_CUtilStr& value, const kvx_CUtilStr& caption,
                        const kvx_CUtilStr& message);
  /// DoTextDlg with an editable combo box: the user picks one of choices or types any text.
  /// The list holds the choices as they are, in array order, duplicates too (no literal form);
  /// a picked entry is parsed like typed text.
  static bool DoComboBoxDlg(wxWindow* parent, kvx_CUtilStr& value,
                            const kvx_CUtilArray<kvx_CUtilStr>& choices,
                            const kvx_CUtilStr& caption, const kvx_CUtilStr& message);
};
