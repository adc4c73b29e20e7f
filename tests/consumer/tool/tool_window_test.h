#pragma once
// Each test's windows live on a panel of the tool's frame, deleted with the panel.
#include <wx/app.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

class ToolWindowTest : public testing::Test {
 protected:
  ToolWindowTest() : panel(new wxPanel(wxTheApp->GetTopWindow())) {}
  ~ToolWindowTest() override { delete panel; }

  wxPanel* panel;
};
