#include "gui/util/gui_util_ryxtextctrl.h"

#include <wx/msgdlg.h>

#include <utility>

#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_stddlg.h"
#include "util/msg/util_msg.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"
#include "util/str/util_strbuf.h"
#include "util/stream/util_textstreampos.h"
#include "util/stream/util_unicodestream.h"

namespace {
// Keeps the notifications off while the control changes its own text, and turns them on again
// on every way out: an exception that left them off would hide every later edit.
class NotifOff {
 public:
  explicit NotifOff(bool& enabled) noexcept : enabled(enabled) { enabled = false; }
  NotifOff(const NotifOff&) = delete;
  NotifOff& operator=(const NotifOff&) = delete;
  ~NotifOff() { enabled = true; }

 private:
  bool& enabled;
};

// The caret as column and line, both from 0.
struct Caret {
  long x = 0;
  long y = 0;
};

Caret CaretOf(const wxTextCtrl& ctrl) {
  Caret caret;
  ctrl.PositionToXY(ctrl.GetInsertionPoint(), &caret.x, &caret.y);
  return caret;
}

// The chunk's text form, made through a scratch stream of the environment. Touches no widget,
// and every temporary is gone by the time the caller replaces the text; the stream goes before
// the conversion, so that a large text is not held three times over.
wxString TextOfChunk(kvx_CGuiInterfEnv& env, kvx_CUtilRyxChunk* chunk) {
  kvx_CUtilStr text;
  {
    const kvx_CUtilPtr<kvx_CUtilStream> stream =
        env.GetStreamSource()->CreateStream(nullptr, kvx_CUtilStr(), kvx_CUtilStr());
    kvx_CUtilRyxWork::WriteStream(nullptr, kvx_CUtilStr(), stream.Get(), false, kvx_UtilFormatUtf8,
                                  chunk);
    stream->SetPos(0, 0);
    text = kvx_CUtilUnicodeStream::ReadCompleteStrSimple(stream.Get());
  }
  return kvx_GuiInterfWxStrOfEngStr(text);
}

// A scratch stream that took only part of the text would read back as a smaller chunk, which
// the caller would take for the user's data. The empty context names no place, so the caret
// stays where it is.
void ReportWriteFailed(kvx_CUtilMsgHandler* msgHandler) {
  kvx_CUtilMsgHandler::ReportOrThrow(
      msgHandler, kvx_UtilSeverityError, "gui/util/gui_util_ryxtextctrl.write_failed",
      "The text could not be written completely to the scratch stream", kvx_CUtilStr());
}
}  // namespace

kvx_CGuiUtilRyxTextCtrlNotif::~kvx_CGuiUtilRyxTextCtrlNotif() = default;

kvx_CGuiUtilRyxTextCtrl::kvx_CGuiUtilRyxTextCtrl(wxWindow* parent, kvx_CGuiInterfEnv* env) {
  Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
         wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL, wxDefaultValidator, wxTextCtrlNameStr);
  envEye.EyeSet(env);
  UpdateStyle();
}

kvx_CGuiUtilRyxTextCtrl::~kvx_CGuiUtilRyxTextCtrl() = default;

void kvx_CGuiUtilRyxTextCtrl::SetNotif(kvx_CGuiUtilRyxTextCtrlNotif* notif) {
  notifEye.EyeSet(notif);
}

void kvx_CGuiUtilRyxTextCtrl::OnText(wxCommandEvent&) {
  if (notifEnabled && notifEye) notifEye->NotifTextChanged();
}

void kvx_CGuiUtilRyxTextCtrl::UpdateStyle() {
  kvx_CGuiInterfEnv* env = envEye.Get();
  if (!env) return;
  const NotifOff notifOff(notifEnabled);
  wxTextAttr attr;
  env->GetTextAttr(attr);
  SetStyle(0, GetLastPosition(), attr);
}

void kvx_CGuiUtilRyxTextCtrl::Load(kvx_CUtilRyxChunk* chunk) {
  kvx_CGuiInterfEnv* env = envEye.Get();
  if (!env) return;
  const wxString text = TextOfChunk(*env, chunk);
  const bool shown = IsShown();
  const NotifOff notifOff(notifEnabled);
  const Caret caret = CaretOf(*this);
  SetValue(text);
  UpdateStyle();
  DiscardEdits();
  SetInsertionPoint(XYToPosition(caret.x, caret.y));
  if (!shown) {
    Show(true);
    Show(false);
  }
}

void kvx_CGuiUtilRyxTextCtrl::LoadSoft(kvx_CUtilRyxChunk* chunk) {
  // Without an environment Load changes nothing, and placing the caret again would drop a
  // selection.
  if (!envEye) return;
  const Caret caret = CaretOf(*this);
  Load(chunk);
  if (caret.x != 0 && caret.y != 0) SetInsertionPoint(XYToPosition(caret.x, caret.y));
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CGuiUtilRyxTextCtrl::StoreWith(
    kvx_CUtilMsgHandler* msgHandler) {
  kvx_CGuiInterfEnv* env = envEye.Get();
  if (!env) return {};
  kvx_CUtilPtr<kvx_CUtilStream> stream;
  {
    const kvx_CUtilStr text = kvx_GuiInterfEngStrOfWxStr(GetValue());
    stream = env->GetStreamSource()->CreateStream(msgHandler, kvx_CUtilStr(), kvx_CUtilStr());
    if (!kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), kvx_UtilFormatUtf8, text)) {
      ReportWriteFailed(msgHandler);
      return {};
    }
  }
  stream->SetPos(0, 0);
  return kvx_CUtilRyxWork::ReadStreamSimple(msgHandler, kvx_CUtilStr(), stream.Get(), false);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CGuiUtilRyxTextCtrl::StoreSilent() {
  // Held until the reader is done with it.
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  return StoreWith(handler.Get());
}

bool kvx_CGuiUtilRyxTextCtrl::StoreCheck(kvx_CUtilPtr<kvx_CUtilRyxChunk>& outChunk) {
  kvx_CGuiInterfEnv* env = envEye.Get();
  if (!env) return false;
  const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  const kvx_CUtilSilentMsgEval eval(handler.Get());
  {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = StoreWith(handler.Get());
    if (!eval.WasError()) {
      outChunk = std::move(chunk);
      return true;
    }
  }
  const kvx_CUtilMsg& error = eval.GetErrorMsg();
  kvx_CUtilStrBuf place;
  kvx_CUtilMsg::GetInfoFrom(place, error.GetInfo().GetChars(), 0);
  GotoPlace(place.GetStr());
  const kvx_CUtilStr errorText = error.CalcStdText();
  const kvx_CUtilStr caption = env->GetText(kvx_CUtilStr(), "dlg_ryxtext_syntaxerror_title");
  kvx_CUtilStrBuf message(env->GetText(kvx_CUtilStr(), "dlg_ryxtext_syntaxerror_text"));
  message.Replace("[errortext]", errorText.GetView());
  return kvx_CGuiUtilStdDlg::DoMsgDlg(this, caption, message.GetStr(), wxYES_NO) == wxID_YES;
}

void kvx_CGuiUtilRyxTextCtrl::GotoLineCol(int line, int col) {
  // Tested before the subtraction, which would overflow at INT_MIN.
  if (line < 1) return;
  const long y = line - 1L;
  const long x = col < 1 ? 0 : col - 1L;
  SetInsertionPoint(XYToPosition(x, y));
}

bool kvx_CGuiUtilRyxTextCtrl::DepJumpToInfo(kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& info) {
  SetFocus();
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> current = StoreSilent();
  GotoPlace(kvx_CUtilRyxWork::ChunkConvertInfo(chunk, current.Get(), info));
  return true;
}

void kvx_CGuiUtilRyxTextCtrl::GotoPlace(const kvx_CUtilStr& place) {
  kvx_CUtilTextStreamPos pos;
  kvx_CUtilTextStreamPos::ParseStd(pos, place);
  GotoLineCol(pos.line, pos.col);
}

// clang-format off
wxBEGIN_EVENT_TABLE(kvx_CGuiUtilRyxTextCtrl, wxTextCtrl)
  EVT_TEXT(wxID_ANY, kvx_CGuiUtilRyxTextCtrl::OnText)
wxEND_EVENT_TABLE()
