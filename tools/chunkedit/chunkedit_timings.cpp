/*
 * Runs a fixed series of editor actions from a 10 ms timer and prints how long each took. A tick
 * handles one stage and sets the next, so the event loop runs in between and the delay until the
 * following tick shows when the window answers again. One stopwatch is shared by the stages and
 * restarted where a new measurement begins. The order matters: the delete needs the selection made
 * before it, and the undo needs the delete.
 */
#include "chunkedit_timings.h"

#include <dlfcn.h>
#include <wx/app.h>

#include <cstdio>
#include <cstdlib>

#include "chunkedit_frame.h"
#include "chunkedit_tree.h"
#include "gui/util/gui_util_cmdid.h"

namespace {
// GLib's own question, looked up at run time (the toolkit loads GLib): the text widget lays its
// text out in GLib idle sources that the toolkit's own loop does not report.
bool GlibHasPending() {
  using Pending = int (*)(void*);
  static const auto pending =
      reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "g_main_context_pending"));
  return pending && pending(nullptr);
}

std::string TempCopy() {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/chunkedit-timings.ryx";
}
}  // namespace

kvx_CChunkEditTimings::kvx_CChunkEditTimings(kvx_CChunkEditFrame* frame, const kvx_CUtilStr& path)
    : frame(frame), path(path) {
  Bind(wxEVT_TIMER, &kvx_CChunkEditTimings::OnTimer, this);
  Start(10);
}

void kvx_CChunkEditTimings::Print(const char* what, long ms) {
  std::printf("%-44s %8.3f s\n", what, ms / 1000.0);
  std::fflush(stdout);
}

// Also records the longest gap between ticks: ticks at 40, 50 and 210 ms leave 160. The Answer
// stage sets the first lastTick, so the wait before it does not count.
bool kvx_CChunkEditTimings::Settled() {
  const long now = watch.Time();
  if (now - lastTick > longestGap) longestGap = now - lastTick;
  lastTick = now;
  return !GlibHasPending();
}

void kvx_CChunkEditTimings::OnTimer(wxTimerEvent&) {
  switch (stage) {
    case Open: {
      // The stage stays the same, so the next tick asks again.
      if (!frame->IsShownOnScreen()) return;
      Print("window on screen, before the file is read", watch.Time());
      watch.Start();
      if (!frame->OpenFile(path)) {
        wxTheApp->ExitMainLoop();
        return;
      }
      Print("open (read, load text and tree)", watch.Time());
      stage = Answer;
      // Restarted last, so that the next tick reads only the time the loop needed to come round.
      watch.Start();
      return;
    }
    case Answer:
      Print("the window answers again", watch.Time());
      stage = Layout;
      lastTick = watch.Time();
      return;
    case Layout:
      // The watch still runs from the end of the opening, so the layout time includes the wait for
      // the first answer.
      if (!Settled()) return;
      Print("the text laid out", watch.Time());
      Print("  longest time without an answer meanwhile", longestGap);
      stage = Select;
      return;
    case Select:
      watch.Start();
      frame->GetTree()->SelectEntry({}, frame->GetTree()->GetTopCount() / 2);
      Print("select the middle top-level entry", watch.Time());
      stage = Delete;
      return;
    case Delete: {
      watch.Start();
      frame->RunListCommand(CmdIdDelete);
      Print("Delete of the middle top-level entry", watch.Time());
      stage = DeleteAnswer;
      watch.Start();
      return;
    }
    case DeleteAnswer:
      Print("  the window answers again", watch.Time());
      stage = Undo;
      return;
    case Undo: {
      watch.Start();
      wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
      frame->GetEventHandler()->ProcessEvent(undo);
      Print("Undo of it", watch.Time());
      stage = Save;
      return;
    }
    case Save: {
      // The stage does not change any more, so another tick would save a second time.
      Stop();
      const std::string copy = TempCopy();
      watch.Start();
      succeeded = frame->SaveAs(kvx_CUtilStr(copy));
      Print("Save As (a copy in the temporary folder)", watch.Time());
      std::remove(copy.c_str());
      wxTheApp->ExitMainLoop();
      return;
    }
  }
}
