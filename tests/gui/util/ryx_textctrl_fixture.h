#pragma once
// Shared by the chunk text control's tests: a recording notification object, the control with
// its protected operations opened up, and a fixture that puts one into a shown frame.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "gui/util/gui_util_ryxtextctrl.h"
#include "support/test_env.h"
#include "support/test_pump.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"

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

// The writer's text form of a chunk, and the reader's chunk of a text (errors thrown).
inline std::string kvx_TestRyxTextOf(const kvx_CUtilRyxChunk* chunk) {
  std::string text;
  kvx_CUtilRyxWork::WriteText(text, chunk, false);
  return text;
}
inline kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_TestRyxRead(std::string_view text,
                                                       const kvx_CUtilStr& context = {}) {
  return kvx_CUtilRyxWork::ReadText(nullptr, context, text);
}

// A chunk with every kind of item and entry: strings with escapes, control and invalid UTF-8
// bytes, empty strings, non-Latin text, extreme integers and reals, empty fields, nested and
// empty sub-chunks.
inline kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_TestRyxSample() {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> root(new kvx_CUtilRyxChunk);
  const auto add = [](kvx_CUtilRyxChunk* chunk, const char* name) {
    return chunk->AddField(nullptr, kvx_CUtilStr(), name);
  };
  add(root.Get(), "text")->AppendStr(std::string_view("plain words"));
  add(root.Get(), "empty_str")->AppendStr(std::string_view(""));
  static const char kEscapes[] = "q\"\\ b\\ n\n t\t r\r nul\0 bel\x07 del\x7f";
  add(root.Get(), "escapes")->AppendStr(std::string_view(kEscapes, sizeof kEscapes - 1));
  add(root.Get(), "bytes")->AppendStr(std::string_view("\xff\xfe\x80 not UTF-8 \xc3("));
  add(root.Get(), "non_latin")
      ->AppendStr(std::string_view(
          "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1 \xd0\xba\xd0\xb8\xd1\x80 "
          "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 e\xcc\x81"));
  kvx_CUtilRyxField* ints = add(root.Get(), "ints");
  for (const std::int64_t value :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{42},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    ints->AppendInt(value);
  }
  kvx_CUtilRyxField* reals = add(root.Get(), "reals");
  for (const double value :
       {0.5, -2.25e-300, 1e300, 0.1, -0.0, 5e-324, std::nan(""),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    reals->AppendReal(value);
  }
  kvx_CUtilRyxField* mixed = add(root.Get(), "mixed");
  mixed->AppendStr(std::string_view("s"));
  mixed->AppendInt(1);
  mixed->AppendReal(2.5);
  mixed->AppendStr(std::string_view(""));
  add(root.Get(), "empty");
  kvx_CUtilRyxChunk* sub = root->AddChunk(nullptr, kvx_CUtilStr(), "sub");
  add(sub, "inner")->AppendInt(7);
  kvx_CUtilRyxChunk* deeper = sub->AddChunk(nullptr, kvx_CUtilStr(), "deeper");
  add(deeper, "x")->AppendStr(std::string_view("\xe2\x82\xac y"));
  sub->AddChunk(nullptr, kvx_CUtilStr(), "empty_sub");
  add(root.Get(), "after_sub")->AppendStr(std::string_view("last"));
  return root;
}
