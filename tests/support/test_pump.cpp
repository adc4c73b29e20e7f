/*
 * Drives the toolkit's event processing by hand from a test body, either until a condition holds
 * or for a given number of rounds.
 */
#include "support/test_pump.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

#include <memory>

bool kvx_TestPumpUntil(const std::function<bool()>& condition, long timeoutMs) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopBase> ownLoop;
  std::unique_ptr<wxEventLoopActivator> activator;
  if (!loop) {
    ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
    activator = std::make_unique<wxEventLoopActivator>(ownLoop.get());
    loop = ownLoop.get();
  }
  const wxStopWatch watch;
  while (!condition()) {
    // The condition is asked once more at the deadline, so one that has come true since the check
    // above still counts.
    if (watch.Time() >= timeoutMs) return condition();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    if (condition()) break;
    loop->DispatchTimeout(10);
  }
  return true;
}

void kvx_TestPumpPending(int rounds) {
  for (int round = 0; round < rounds; ++round) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}
