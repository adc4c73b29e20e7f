#pragma once
// Shared by the chunk text control's tests: a recording notification object, the control with
// its protected operations opened up, and a fixture that puts one into a shown frame.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>

#include "gui/util/gui_util_ryxtextctrl.h"
#include "support/test_env.h"
#include "support/test_pump.h"

// Counts NotifTextChanged calls into a counter that may outlive it, and runs an optional
// action in each call.
class kvx_CTestRyxNotif : public kvx_CGuiUtilRyxTextCtrlNotif {
 public:
  explicit kvx_CTestRyxNotif(int& count) : count(count) {}
  void NotifTextChanged() override {
    ++count;
    if (onChanged) onChanged();
  }
  std::function<void()> onChanged;

 private:
  int& count;
};

class kvx_CTestRyxTextCtrl : public kvx_CGuiUtilRyxTextCtrl {
 public:
  using kvx_CGuiUtilRyxTextCtrl::GetEventTable;
  using kvx_CGuiUtilRyxTextCtrl::GotoLineCol;
  using kvx_CGuiUtilRyxTextCtrl::kvx_CGuiUtilRyxTextCtrl;
  using kvx_CGuiUtilRyxTextCtrl::OnText;
  using kvx_CGuiUtilRyxTextCtrl::UpdateStyle;
  static const wxEventTable* OwnTable() { return &kvx_CGuiUtilRyxTextCtrl::sm_eventTable; }
  static const wxEventTable* TextCtrlTable() { return &wxTextCtrl::sm_eventTable; }
};

// A shown frame holding one control with a notification object set; text events that reach
// the frame are counted.
class RyxTextCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "ryx text control", wxDefaultPosition, wxSize(600, 400));
    frame->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      ++parentTextEvents;
      event.Skip();
    });
    ctrl = new kvx_CTestRyxTextCtrl(frame, &env);
    ctrl->SetNotif(&notif);
    frame->Show();
    env.ClearCalls();
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    kvx_TestPumpPending();
  }

  // The caret as line and column of the widget (from 0).
  std::pair<long, long> CaretLineCol() const {
    long x = -1;
    long y = -1;
    EXPECT_TRUE(ctrl->PositionToXY(ctrl->GetInsertionPoint(), &x, &y));
    return {y, x};
  }

  kvx_CTestEnv env;
  int notified = 0;
  kvx_CTestRyxNotif notif{notified};
  int parentTextEvents = 0;
  wxFrame* frame = nullptr;
  kvx_CTestRyxTextCtrl* ctrl = nullptr;
};
