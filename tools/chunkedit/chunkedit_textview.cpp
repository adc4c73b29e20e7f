/*
 * Lets the chunk text be patched, searched and scrolled in place. A bound text handler passes
 * change events on except while a flag marks an edit of the control's own, and such an edit ends
 * by clearing the modified state and putting the caret back. Searches run over a copy of the whole
 * text, and the offsets found there serve as positions in the control.
 */
#include "chunkedit_textview.h"

#include <wx/textctrl.h>

#include <algorithm>

namespace {
bool IsWordChar(wxUniChar c) {
  return wxIsalnum(c) || c == '_';
}

bool IsWholeWord(const wxString& text, std::size_t at, std::size_t length) {
  return (at == 0 || !IsWordChar(text[at - 1])) &&
         (at + length >= text.length() || !IsWordChar(text[at + length]));
}

// The first hit of what in text at from or after (before from with up), or npos.
std::size_t FindIn(const wxString& text, const wxString& what, std::size_t from, bool up,
                   bool wholeWord) {
  // A hit that fails the whole-word test only moves the start: for cat in "concat cat" the hit at
  // 3 follows an 'n', so the search goes on from 4 and returns 7.
  for (;;) {
    const std::size_t at =
        up ? (from == 0 ? wxString::npos : text.rfind(what, from - 1)) : text.find(what, from);
    if (at == wxString::npos || !wholeWord || IsWholeWord(text, at, what.length())) return at;
    from = up ? at : at + 1;
  }
}
}  // namespace

kvx_CChunkEditTextView::kvx_CChunkEditTextView(wxWindow* parent, kvx_CGuiInterfEnv* env)
    : kvx_CGuiUtilRyxTextCtrl(parent, env), env(env) {
  // Bound handlers run before the event table's, so this one can keep the control's own
  // changes from the notification.
  Bind(wxEVT_TEXT, &kvx_CChunkEditTextView::OnOwnText, this);
}

void kvx_CChunkEditTextView::OnOwnText(wxCommandEvent& event) {
  if (!quiet) event.Skip();
}

void kvx_CChunkEditTextView::ShowText(const wxString& text, int line, int col) {
  ChangeValue(text);
  UpdateStyle();
  MarkDirty();
  SetInsertionPoint(0);
  GoTo(line, col);
}

void kvx_CChunkEditTextView::ReplaceLines(long first, long end, const wxString& text) {
  // A line number equal to the line count has no position of its own, so it stands for the end of
  // the text.
  const long lines = GetNumberOfLines();
  const long from = first < lines ? XYToPosition(0, first) : GetLastPosition();
  const long to = end < lines ? XYToPosition(0, end) : GetLastPosition();
  const long caret = GetInsertionPoint();
  {
    quiet = true;
    // The destructor lowers the flag however the block is left; left set, it would swallow the
    // events of later typing.
    struct Loud {
      bool& quiet;
      ~Loud() { quiet = false; }
    } loud{quiet};
    Replace(from, to, text);
    wxTextAttr attr;
    env->GetTextAttr(attr);
    SetStyle(from, from + static_cast<long>(text.length()), attr);
  }
  DiscardEdits();
  // The text may have become shorter than the old caret position.
  SetInsertionPoint(std::min(caret, GetLastPosition()));
}

void kvx_CChunkEditTextView::GoTo(int line, int col) {
  GotoLineCol(line, col);
  ShowPosition(GetInsertionPoint());
}

bool kvx_CChunkEditTextView::Find(const wxString& what, bool up, bool matchCase, bool wholeWord) {
  if (what.empty()) return false;
  long selFrom = 0;
  long selTo = 0;
  GetSelection(&selFrom, &selTo);
  wxString text = GetValue();
  wxString needle = what;
  if (!matchCase) {
    text.MakeLower();
    needle.MakeLower();
  }
  const std::size_t start = static_cast<std::size_t>(up ? selFrom : selTo);
  std::size_t at = FindIn(text, needle, start, up, wholeWord);
  // The second pass covers the whole text, so a sole hit that is already selected is found again.
  if (at == wxString::npos) at = FindIn(text, needle, up ? text.length() : 0, up, wholeWord);
  if (at == wxString::npos) return false;
  const long hit = static_cast<long>(at);
  SetSelection(hit, hit + static_cast<long>(needle.length()));
  ShowPosition(hit);
  return true;
}
