#pragma once
// Toolkit assertions as test failures.
#include <wx/string.h>

// Installed by the GUI test main: a wxASSERT, wxFAIL or wxCHECK becomes a non-fatal GoogleTest
// failure at the asserting file and line, and execution goes on as the toolkit's check allows
// (no modal box, no abort). A test that provokes one on purpose wraps it in
// EXPECT_NONFATAL_FAILURE(statement, "text of the assertion").
void kvx_TestAssertHandler(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg);
