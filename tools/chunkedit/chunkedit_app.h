#pragma once
// The chunk editor's application class, without the window it opens: one catch around every
// event handler of the program. An exception that leaves a handler (std::bad_alloc, an engine
// message, any other) becomes a message box that names the action and the reason, and the
// editor goes on with the document and its unsaved text as they were.
#include <wx/app.h>

#include <exception>

class kvx_CChunkEditApp : public wxApp {
 public:
  // Every handler of every window, from an event table or bound, runs inside this call, from
  // whichever loop or callback delivers its event. (OnExceptionInMainLoop alone is not enough on
  // GTK: it gets what a handler throws inside a toolkit callback, but an exception from an event
  // handled at idle time, such as a queued one, leaves the main loop and ends the program.)
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                        wxEvent& event) const override;
  // Anything else that reaches the toolkit's own catch: reported the same way, and the main
  // loop goes on.
  bool OnExceptionInMainLoop() override;

 protected:
  // Tells the user about failure, which ended the handling of event (null: of no known event),
  // in the editor window the event belongs to. Should telling fail too, a line on stderr.
  static void ReportFailure(const wxEvent* event, const std::exception_ptr& failure) noexcept;
};
