#pragma once
// Modal dialogs in GUI tests. Include this header instead of <wx/testing.h>, before any header
// that includes it: wxTEST_DIALOG(statement, expectation...) then reports through GoogleTest.
#ifdef _WX_TESTING_H_
#error "include support/test_dialog.h before <wx/testing.h>"
#endif
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <functional>

// The hook of wxTEST_DIALOG: failures are reported at the wxTEST_DIALOG line, and a dialog that
// no expectation answers gets wxID_CANCEL (the toolkit's own hook would really show it and
// block the run).
class GtestModalHook : public wxTestingModalHook {
 public:
  GtestModalHook(const char* file, int line, const char* func);

 protected:
  int Enter(wxDialog* dialog) override;
  void ReportFailure(const wxString& message) override;

 private:
  const char* file;
  int line;
};

// wx 3.2 has no expectation for the text-entry dialog: it enters `value` and closes with `id`.
template <>
class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog> {
 public:
  explicit wxExpectModal(const wxString& value, int id = wxID_OK) : value(value), id(id) {}

 protected:
  int OnInvoked(wxTextEntryDialog* dialog) const override {
    dialog->SetValue(value);
    return id;
  }

 private:
  wxString value;
  int id;
};

// Expects a dialog of any class by its title; `answer` may work its controls (FindWindow by
// name) and returns the id that ShowModal gives back. The hook answers before the dialog is
// shown: no wxEVT_INIT_DIALOG, no button handler and no validator runs unless `answer` calls
// them.
class ExpectDialogTitled : public wxExpectModalBase<wxDialog, ExpectDialogTitled> {
 public:
  ExpectDialogTitled(const wxString& title, std::function<int(wxDialog*)> answer);

 protected:
  int OnInvoked(wxDialog* dialog) const override;
  wxString GetDefaultDescription() const override;

 private:
  wxString title;
  std::function<int(wxDialog*)> answer;
};

// Registered by the GUI test main, asked after any wxTEST_DIALOG: a modal dialog that a test
// did not expect is a failure and is answered wxID_CANCEL, so the run goes on.
class kvx_CTestDialogSafetyNet : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override;
};

// While it lives, unexpected modal dialogs really show, for tests that drive a real dialog
// (with a bounded timer that closes it if the test's input does not).
class kvx_CTestRealDialogs {
 public:
  kvx_CTestRealDialogs();
  ~kvx_CTestRealDialogs();
  kvx_CTestRealDialogs(const kvx_CTestRealDialogs&) = delete;
  kvx_CTestRealDialogs& operator=(const kvx_CTestRealDialogs&) = delete;

 private:
  bool wasEnabled;
};
