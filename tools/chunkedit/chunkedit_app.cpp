#include "chunkedit_app.h"

#include <wx/window.h>

#include <cstdio>
#include <new>

#include "chunkedit_frame.h"
#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_stddlg.h"
#include "util/msg/util_msg.h"

namespace {
// The reason, as a clause that follows "failed: ".
wxString ReasonOf(const std::exception_ptr& failure) {
  wxString reason;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  } catch (const kvx_CUtilMsg& msg) {
    reason = kvx_GuiInterfWxStrOfEngStr(msg.CalcStdText());
  } catch (const std::exception& exception) {
    reason = wxString::FromUTF8(exception.what());
  } catch (...) {
    reason = "an unexpected error";
  }
  reason.EndsWith(".", &reason);
  return reason;
}
}  // namespace

void kvx_CChunkEditApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                         wxEvent& event) const {
  std::exception_ptr failure;
  try {
    wxApp::CallEventHandler(handler, functor, event);
  } catch (...) {
    failure = std::current_exception();
  }
  // Told outside the catch: the box runs a loop of its own, whose handlers come here again.
  if (failure) ReportFailure(&event, failure);
}

bool kvx_CChunkEditApp::OnExceptionInMainLoop() {
  ReportFailure(nullptr, std::current_exception());
  return true;
}

void kvx_CChunkEditApp::ReportFailure(const wxEvent* event,
                                      const std::exception_ptr& failure) noexcept {
  try {
    const wxString reason = ReasonOf(failure);
    // The editor window the event's window is in, or that owns the dialog it is in.
    wxWindow* window = event ? dynamic_cast<wxWindow*>(event->GetEventObject()) : nullptr;
    if (!window) window = wxTheApp->GetTopWindow();
    kvx_CChunkEditFrame* frame = nullptr;
    for (; window && !frame; window = window->GetParent()) {
      frame = dynamic_cast<kvx_CChunkEditFrame*>(window);
    }
    if (frame) {
      frame->ShowFailure(event, reason);
    } else {
      kvx_CGuiUtilStdDlg::DoMsgDlg(wxTheApp->GetTopWindow(), "Chunk editor",
                                   kvx_GuiInterfEngStrOfWxStr("The action failed: " + reason + "."),
                                   wxOK | wxICON_ERROR);
    }
  } catch (...) {
    std::fputs("chunkedit: an action failed, and telling the user failed too\n", stderr);
  }
}
