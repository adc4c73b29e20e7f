/*
 * Answers modal dialogs through toolkit hooks, so that tests run unattended. Any result but
 * wxID_NONE becomes the result of ShowModal without the dialog being shown; wxID_NONE leaves it to
 * the next hook or, after the last, to real display. The safety net and kvx_CTestRealDialogs share
 * one flag that decides whether an unexpected dialog is a failure or really shows.
 */
#include "support/test_dialog.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>

namespace {
bool g_safetyNetEnabled = true;
}  // namespace

GtestModalHook::GtestModalHook(const char* file, int line, const char* func)
    : wxTestingModalHook(file, line, func), file(file), line(line) {}

int GtestModalHook::Enter(wxDialog* dialog) {
  const int id = wxTestingModalHook::Enter(dialog);
  return id == wxID_NONE ? wxID_CANCEL : id;
}

void GtestModalHook::ReportFailure(const wxString& message) {
  ADD_FAILURE_AT(file, line) << message.utf8_str().data();
}

ExpectDialogTitled::ExpectDialogTitled(const wxString& title, std::function<int(wxDialog*)> answer)
    : title(title), answer(std::move(answer)) {}

int ExpectDialogTitled::OnInvoked(wxDialog* dialog) const {
  // wxID_NONE tells the hook that this is not the expected dialog.
  return dialog->GetTitle() == title ? answer(dialog) : wxID_NONE;
}

wxString ExpectDialogTitled::GetDefaultDescription() const {
  return "dialog titled \"" + title + "\"";
}

int kvx_CTestDialogSafetyNet::Enter(wxDialog* dialog) {
  if (!g_safetyNetEnabled) return wxID_NONE;
  // typeid on a reference to a polymorphic class gives the class of the actual object, so the
  // message names the derived dialog.
  const wxDialog& shown = *dialog;
  ADD_FAILURE() << "Unexpected modal dialog " << typeid(shown).name() << " titled \""
                << dialog->GetTitle().utf8_str().data() << "\" (answered wxID_CANCEL)";
  return wxID_CANCEL;
}

// The earlier state is saved rather than assumed true: when an inner scope ends inside an outer
// one, real dialogs stay enabled.
kvx_CTestRealDialogs::kvx_CTestRealDialogs() : wasEnabled(g_safetyNetEnabled) {
  g_safetyNetEnabled = false;
}

kvx_CTestRealDialogs::~kvx_CTestRealDialogs() {
  g_safetyNetEnabled = wasEnabled;
}
