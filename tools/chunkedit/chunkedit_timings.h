#pragma once
// Measures the chunk editor on a file as a user meets it, and prints the times: chunkedit
// --timings FILE. Opens the file in a shown window, waits until the window answers again and
// until the toolkit has laid the text out (the longest time the window did not answer
// meanwhile), selects the middle top-level entry (the caret goes to it), deletes it through the
// list command, undoes that, saves a copy into the temporary folder and quits.
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <string>

#include "util/str/util_str.h"

class kvx_CChunkEditFrame;

class kvx_CChunkEditTimings : public wxTimer {
 public:
  kvx_CChunkEditTimings(kvx_CChunkEditFrame* frame, const kvx_CUtilStr& path);
  bool succeeded = false;

 private:
  enum Stage { Open, Answer, Layout, Select, Delete, DeleteAnswer, Undo, Save };
  void OnTimer(wxTimerEvent& event);
  // Once the window answers, and the toolkit has nothing left to lay out.
  bool Settled();
  void Print(const char* what, long ms);

  kvx_CChunkEditFrame* frame;
  kvx_CUtilStr path;
  Stage stage = Open;
  wxStopWatch watch;
  long lastTick = 0;
  long longestGap = 0;
};
