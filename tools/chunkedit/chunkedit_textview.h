#pragma once
// The chunk editor's text: the library's chunk text control, which also shows a text that does
// not read as it is, replaces a few lines without loading the whole text again, goes to a line
// and column and finds text.
#include <wx/string.h>

#include "gui/util/gui_util_ryxtextctrl.h"

class kvx_CChunkEditTextView : public kvx_CGuiUtilRyxTextCtrl {
 public:
  // env must outlive the control.
  kvx_CChunkEditTextView(wxWindow* parent, kvx_CGuiInterfEnv* env);

  // Shows text as it is, styled as a loaded chunk, with the caret at line and column (from 1;
  // line 0 leaves it at the start), notifying nobody. The text counts as edited: the chunk a
  // store reads from it is not the document's yet.
  void ShowText(const wxString& text, int line, int col);
  // Replaces lines [first, end) (from 0; end may be the line count) by text, which ends in a
  // line end unless it is empty, notifying nobody and clearing the edited state: the text is
  // the document's again.
  void ReplaceLines(long first, long end, const wxString& text);
  // The caret to line and column (from 1), in view.
  void GoTo(int line, int col);
  // Selects the next occurrence of what after the selection (before it with up), wrapping
  // around the ends; false, with the selection as it was, when there is none. wholeWord wants
  // no letter, digit or '_' on either side.
  bool Find(const wxString& what, bool up, bool matchCase, bool wholeWord);

 private:
  void OnOwnText(wxCommandEvent& event);

  kvx_CGuiInterfEnv* env;
  // Set while the control changes its own text through the toolkit's editing calls.
  bool quiet = false;
};
