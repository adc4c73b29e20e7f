// The standard dialogs. Expectations answer at the top of ShowModal, before the dialog is shown:
// title, prompt, field and layout are checked there, on the live dialog, and the answer does
// what the OK button would (validate, take the data from the controls). Escape, Return and the
// close box go to the really shown dialog.
#include "support/test_dialog.h"  // before anything that includes <wx/testing.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_str.h"
#include "gui/util/gui_util_stddlg.h"
#include "stddlg_realdialog.h"
#include "support/alloc_failure.h"
#include "support/test_focus.h"
#include "support/test_pump.h"
#include "util/str/util_strlit.h"

using namespace std::string_literals;

namespace {
using Way = kvx_CTestRealDialogDriver::Way;

// Goes through the library's own string bridge, so an expectation can hold bytes that are not
// UTF-8, such as "bytes \xFF". wxString::FromUTF8 would give an empty string for those.
wxString Wx(const std::string& bytes) {
  return kvx_GuiInterfWxStrOfEngStr(kvx_CUtilStr(bytes));
}
// Copies the view with its length, so a NUL inside the value survives the comparison.
std::string Bytes(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}

// The prompt a text sizer shows: its static texts, recursively, one line each.
wxString PromptIn(const wxSizer* sizer) {
  // Walks depth first in sizer order, so two static texts "first line" and "second line" come back
  // as "first line\nsecond line". Given the dialog's top sizer it collects static texts from the
  // whole layout, not just from the prompt row.
  wxString prompt;
  for (const wxSizerItem* item : sizer->GetChildren()) {
    wxString part;
    if (item->IsSizer()) {
      part = PromptIn(item->GetSizer());
    } else if (const auto* text = dynamic_cast<const wxStaticText*>(item->GetWindow())) {
      // GetLabelText drops mnemonic markers, so the result is the text as the user reads it.
      part = text->GetLabelText();
    }
    // Spacers, buttons and edit fields leave part empty. Skipping them keeps stray line breaks out
    // of the result; an empty static text is dropped the same way.
    if (part.empty()) continue;
    if (!prompt.empty()) prompt += '\n';
    prompt += part;
  }
  return prompt;
}

// The child of parent of class T; a failure unless there is exactly one.
template <class T>
T* OnlyChild(wxWindow* parent) {
  // Looks at direct children only, not at windows nested deeper.
  std::vector<T*> found;
  for (wxWindow* child : parent->GetChildren()) {
    if (T* match = dynamic_cast<T*>(child)) found.push_back(match);
  }
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // With none or several matches the failure is recorded and the caller gets null, which it must
  // check before use.
  EXPECT_EQ(found.size(), 1u) << "children of the wanted class";
  return found.size() == 1 ? found.front() : nullptr;
}

// What the OK button does before it ends the dialog; the hook skips it.
int ConfirmWithOk(wxDialog* dialog) {
  // A failed check is recorded but wxID_OK is returned all the same, so the code under test goes
  // on as after a real OK.
  EXPECT_TRUE(dialog->Validate());
  EXPECT_TRUE(dialog->TransferDataFromWindow());
  return wxID_OK;
}

// A frame on screen to pass as the parent, and another one that is active. The toolkit takes a
// hidden window as no parent of a modal dialog, and without a parent it takes the active window:
// a dialog whose parent is the decoy was not given the caller's window.
class ParentAndDecoy {
 public:
  ParentAndDecoy()
      : parent(new wxFrame(nullptr, wxID_ANY, "parent")),
        decoy(new wxFrame(nullptr, wxID_ANY, "active decoy")) {
    // The order matters: the parent has to be on screen before it is passed to a dialog, and the
    // focus goes to the decoy last so that the decoy ends up as the active window.
    parent->Show();
    EXPECT_TRUE(kvx_TestPumpUntil([this] { return parent->IsShownOnScreen(); }));
    EXPECT_TRUE(kvx_TestFocus(new wxTextCtrl(decoy, wxID_ANY)));
  }
  ~ParentAndDecoy() {
    // Destroy only queues a top-level window for deletion. Pumping afterwards lets that happen
    // here rather than in the middle of a later test.
    parent->Destroy();
    decoy->Destroy();
    kvx_TestPumpPending();
  }
  wxFrame* GetParent() const noexcept { return parent; }

 private:
  // Plain pointers: the toolkit deletes the frames after Destroy, so nothing here may delete them.
  wxFrame* parent;
  wxFrame* decoy;
};

// ---- message box -------------------------------------------------------------------------------

// The box must show caption as its title and message as its text, with style as given.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
 public:
  ExpectMessageBox(const wxString& caption, const wxString& message, long style, int answer,
                   wxWindow* parent = nullptr)
      : caption(caption), message(message), style(style), answer(answer), parent(parent) {}

 protected:
  // Called in place of showing the box; what it returns becomes the result of ShowModal. The
  // checks are EXPECTs, so a mismatch is reported and the prepared answer is still given. With the
  // default parent of null the box must have no parent.
  int OnInvoked(wxMessageDialog* box) const override {
    EXPECT_EQ(box->GetTitle(), caption);
    EXPECT_EQ(box->GetMessage(), message);
    EXPECT_EQ(box->GetMessageDialogStyle(), style);
    EXPECT_EQ(box->GetParent(), parent);
    return answer;
  }

 private:
  wxString caption;
  wxString message;
  long style;
  int answer;
  wxWindow* parent;
};

// The prepared answer has to come out of DoMsgDlg as the same wxID value, and the style has to
// reach the box bit for bit, the icon, default button and wxCENTRE bits included.
TEST(StdDlgMsg, ReturnsTheButtonAsTheToolkitReportsItWithTheStyleUnchanged) {
  const struct {
    const char* name;
    long style;
    int answer;
  } cases[] = {
      {"Yes of wxYES_NO", wxYES_NO, wxID_YES},
      {"No of wxYES_NO", wxYES_NO, wxID_NO},
      {"OK of wxOK", wxOK, wxID_OK},
      {"Cancel of wxOK|wxCANCEL", wxOK | wxCANCEL, wxID_CANCEL},
      {"Cancel of Yes/No/Cancel with icon", wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_WARNING,
       wxID_CANCEL},
      // Not mapped to anything of the library's own.
      {"Help of wxOK|wxHELP", wxOK | wxHELP | wxCENTRE, wxID_HELP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 0 is none of the answers in the table, so a result that was never assigned fails the
    // comparison below.
    int result = 0;
    wxTEST_DIALOG(result = kvx_CGuiUtilStdDlg::DoMsgDlg(nullptr, kvx_CUtilStr("Question"),
                                                        kvx_CUtilStr("Save the changes?"),
                                                        static_cast<int>(c.style)),
                  ExpectMessageBox("Question", "Save the changes?", c.style, c.answer));
    EXPECT_EQ(result, c.answer);
  }
}

// Either text may be empty and must then stay empty instead of being filled with a default. The
// last row holds bytes that are not valid UTF-8: \xC3 opens a two-byte sequence that "(" does not
// continue.
TEST(StdDlgMsg, TitleIsTheCaptionAndTextTheMessage) {
  const struct {
    std::string caption;
    std::string message;
  } cases[] = {
      {"Syntax error", "Line 3: ';' expected.\nKeep the old data?"},
      {"", "No title"},
      {"No text", ""},
      {"", ""},
      {"Ошибка 日本", "Файл «сцена» 😀"},
      {"bytes \xFF", "not UTF-8: \xC3("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("caption \"" + c.caption + "\", message \"" + c.message + "\"");
    int result = 0;
    // The expected texts are built with Wx because of the invalid bytes. The answer is No
    // throughout, as only the texts vary here.
    wxTEST_DIALOG(result = kvx_CGuiUtilStdDlg::DoMsgDlg(nullptr, kvx_CUtilStr(c.caption),
                                                        kvx_CUtilStr(c.message), wxYES_NO),
                  ExpectMessageBox(Wx(c.caption), Wx(c.message), wxYES_NO, wxID_NO));
    EXPECT_EQ(result, wxID_NO);
  }
}

TEST(StdDlgMsg, ParentIsTheCallersWindow) {
  // Declared before the dialog runs, so both frames outlive it.
  const ParentAndDecoy frames;
  int result = 0;
  wxTEST_DIALOG(result = kvx_CGuiUtilStdDlg::DoMsgDlg(frames.GetParent(), kvx_CUtilStr("Note"),
                                                      kvx_CUtilStr("Done."), wxOK),
                ExpectMessageBox("Note", "Done.", wxOK, wxID_OK, frames.GetParent()));
  EXPECT_EQ(result, wxID_OK);
}

// This toolkit's answers to keys and the close box on the shown native box; Escape and the close
// box give wxID_CANCEL even where the box has no Cancel button.
TEST(StdDlgMsg, KeysAndTheCloseBoxOnTheShownBox) {
  // The rows with Return show that the default button decides: plain wxYES_NO gives Yes, adding
  // wxNO_DEFAULT gives No. Escape ignores the default and gives wxID_CANCEL for both.
  const struct {
    const char* name;
    long style;
    Way way;
    int expected;
  } cases[] = {
      {"wxYES_NO", wxYES_NO, Way::EscapeKey, wxID_CANCEL},
      {"wxYES_NO", wxYES_NO, Way::CloseBox, wxID_CANCEL},
      {"wxYES_NO|wxNO_DEFAULT", wxYES_NO | wxNO_DEFAULT, Way::EscapeKey, wxID_CANCEL},
      {"wxYES_NO|wxCANCEL", wxYES_NO | wxCANCEL, Way::EscapeKey, wxID_CANCEL},
      {"wxOK", wxOK, Way::EscapeKey, wxID_CANCEL},
      {"wxOK", wxOK, Way::CloseBox, wxID_CANCEL},
      {"wxYES_NO", wxYES_NO, Way::ReturnKey, wxID_YES},
      {"wxYES_NO|wxNO_DEFAULT", wxYES_NO | wxNO_DEFAULT, Way::ReturnKey, wxID_NO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kvx_TestNameOf(c.way)) + " on " + c.name);
    // Declared before the driver, so it is still in place when the driver is destroyed.
    const kvx_CTestRealDialogs real;
    const kvx_CTestRealDialogDriver driver(c.way);
    const int result = kvx_CGuiUtilStdDlg::DoMsgDlg(
        nullptr, kvx_CUtilStr("Real box"), kvx_CUtilStr("Proceed?"), static_cast<int>(c.style));
    // The result alone proves little: the box might have ended without the driver's input or been
    // closed by force. These two checks rule that out before the result is compared.
    EXPECT_TRUE(driver.HasActed());
    EXPECT_FALSE(driver.WasForcedClosed()) << "the box did not close by itself";
    EXPECT_EQ(result, c.expected);
    // Gives events left over from this box their turn before the next one opens.
    kvx_TestPumpPending();
  }
}

// ---- the two editing dialogs -------------------------------------------------------------------

// One of the editing dialogs as the tests drive it. The choice dialog runs with no choices here;
// its list has tests of its own.
struct Editor {
  // Also serves as the suffix of the test names, so it must be unique among the editors and
  // consist of letters, digits and underscores.
  const char* name;
  // A plain function pointer: the lambdas below capture nothing and so convert to it. Returns true
  // when value was confirmed with OK.
  bool (*run)(wxWindow* parent, kvx_CUtilStr& value, const kvx_CUtilStr& caption,
              const kvx_CUtilStr& message);
  // The field the user edits.
  wxTextEntry* (*field)(wxDialog* dialog);
  // Compared with the class of the focused window when real keys are sent.
  const wxClassInfo* fieldClass;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Editor& editor, std::ostream* out) {
  *out << editor.name;
}

const Editor kTextEditor = {
    "DoTextDlg",
    [](wxWindow* parent, kvx_CUtilStr& value, const kvx_CUtilStr& caption,
       const kvx_CUtilStr& message) {
      return kvx_CGuiUtilStdDlg::DoTextDlg(parent, value, caption, message);
    },
    [](wxDialog* dialog) -> wxTextEntry* {
      wxTextCtrl* text = OnlyChild<wxTextCtrl>(dialog);
      // OnlyChild has already recorded the failure when it returns null; the test only avoids
      // dereferencing it.
      if (text) {
        EXPECT_FALSE(text->IsMultiLine());
      }
      return text;
    },
    wxCLASSINFO(wxTextCtrl),
};

const Editor kComboEditor = {
    "DoComboBoxDlg",
    [](wxWindow* parent, kvx_CUtilStr& value, const kvx_CUtilStr& caption,
       const kvx_CUtilStr& message) {
      // Empty, so the combo box behaves as a plain field and both editors can share the tests.
      const kvx_CUtilArray<kvx_CUtilStr> noChoices;
      return kvx_CGuiUtilStdDlg::DoComboBoxDlg(parent, value, noChoices, caption, message);
    },
    [](wxDialog* dialog) -> wxTextEntry* { return OnlyChild<wxComboBox>(dialog); },
    wxCLASSINFO(wxComboBox),
};

// Each TEST_P of this fixture runs once per editor, so a rule checked here holds for both dialogs.
class StdDlgEdit : public ::testing::TestWithParam<Editor> {
 protected:
  // Runs the dialog under an expectation that checks title and prompt, then lets answer work
  // the field and close the dialog.
  bool RunExpecting(kvx_CUtilStr& value, const std::string& caption, const std::string& message,
                    const std::function<int(wxDialog*, wxTextEntry*)>& answer) {
    const Editor& editor = GetParam();
    bool result = false;
    // Set inside the callback, so a run in which no dialog asked for an answer cannot pass
    // unnoticed.
    bool shown = false;
    const kvx_CUtilStr engCaption(caption);
    const kvx_CUtilStr engMessage(message);
    wxTEST_DIALOG(result = editor.run(nullptr, value, engCaption, engMessage),
                  ExpectDialogTitled(Wx(caption), [&](wxDialog* dialog) -> int {
                    shown = true;
                    // Compares every static text in the layout with the message. A dialog with an
                    // extra note would fail here, which is why the tests for cut values do not use
                    // this helper.
                    EXPECT_EQ(PromptIn(dialog->GetSizer()), Wx(message));
                    wxTextEntry* field = editor.field(dialog);
                    // Without a field there is nothing to work on; cancelling ends the dialog in
                    // an orderly way after the failure OnlyChild recorded.
                    return field ? answer(dialog, field) : wxID_CANCEL;
                  }));
    EXPECT_TRUE(shown);
    return result;
  }
};

// The field shows the value as a quoted literal with escapes, and OK parses it back, so the two
// steps must be exact inverses. For example say "hi" has 8 characters and is shown with 12: two
// outer quotes and two backslashes are added. Valid UTF-8 stays readable, while control characters
// and bytes that are not UTF-8 become escapes.
TEST_P(StdDlgEdit, ShowsTheLiteralFormAndOkWithoutEditGivesTheOldValue) {
  const struct {
    // A std::string, and the row with a NUL uses the s suffix, since a plain char pointer would
    // end the value at that NUL.
    std::string value;
    const char* literal;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {R"(C:\dir\)", R"("C:\\dir\\")"},
      {"two\nlines\r\n", R"("two\nlines\r\n")"},
      {"a\tb", R"("a\tb")"},
      {"nul\0bell\a del\x7F"s, R"("nul\x00bell\x07 del\x7F")"},
      {"bad \xFF\xC3(", R"("bad \xFF\xC3(")"},
      {"Привет, 日本 😀", R"("Привет, 日本 😀")"},
      // A private-use character of plane 16, which the string bridge also uses to carry bytes.
      {"\xF4\x80\x81\x81", "\"\xF4\x80\x81\x81\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("literal " + std::string(c.literal));
    kvx_CUtilStr value(c.value);
    const bool ok = RunExpecting(value, "Edit value", "Value:", [&](wxDialog* dialog, auto* field) {
      // FromUTF8 is enough here: the literal forms in the table are valid UTF-8 even where the
      // value is not.
      EXPECT_EQ(field->GetValue(), wxString::FromUTF8(c.literal));
      return ConfirmWithOk(dialog);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes(value), c.value);
  }
}

// Only input that is one complete literal is unescaped; anything else is taken as typed. Blanks
// around "padded" are dropped with its quotes, but a missing closing quote, an unknown escape \q
// or a second literal after the first leaves the whole input untouched, quotes included.
// "x\x41\xFF\x00" becomes the four bytes x, A, 0xFF and 0.
TEST_P(StdDlgEdit, TypedTextComesBackAsTheLiteralParseMakesIt) {
  const struct {
    const char* typed;
    std::string expected;
  } cases[] = {
      {R"(C:\dir)", R"(C:\dir)"},
      {R"("unterminated)", R"("unterminated)"},
      {R"("a\tb")", "a\tb"},
      {R"(  "padded"  )", "padded"},
      {R"("x\x41\xFF\x00")", "xA\xFF\0"s},
      {R"("one" "two")", R"("one" "two")"},
      {R"("bad \q escape")", R"("bad \q escape")"},
      {"", ""},
      {"日本 plain", "日本 plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed " + std::string(c.typed));
    // Differs from every expected result, so a dialog that returned true without storing anything
    // would fail.
    kvx_CUtilStr value("old");
    const bool ok = RunExpecting(value, "Edit value", "Value:", [&](wxDialog* dialog, auto* field) {
      field->SetValue(wxString::FromUTF8(c.typed));
      return ConfirmWithOk(dialog);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes(value), c.expected);
  }
}

TEST_P(StdDlgEdit, AnythingButOkLeavesTheSameEntryEvenAfterTyping) {
  for (const char* old : {"keep \"me\"", ""}) {
    // wxID_NO and wxID_CLOSE are not buttons these tests expect in the dialog; they show that
    // wxID_OK alone counts as consent, not merely "anything except Cancel".
    for (const int id : {wxID_CANCEL, wxID_NO, wxID_CLOSE}) {
      SCOPED_TRACE("old \"" + std::string(old) + "\", closed with id " + std::to_string(id));
      kvx_CUtilStr value(old);
      // The entry's address is a stricter check than the text: writing an equal string back into
      // value would keep the bytes but could change the entry.
      const kvx_CUtilStrEntry* entry = value.GetEntry();
      const bool ok =
          RunExpecting(value, "Edit value", "Value:", [&](wxDialog*, auto* field) -> int {
            // A complete literal that OK would have accepted, so the value is kept because of the
            // closing id and not because the input was unusable.
            field->SetValue("\"typed\"");
            return id;
          });
      EXPECT_FALSE(ok);
      EXPECT_EQ(value.GetEntry(), entry);
      EXPECT_EQ(Bytes(value), old);
    }
  }
}

// Checked inside the expectation by RunExpecting: a swap of caption and message fails.
TEST_P(StdDlgEdit, TitleIsTheCaptionAndThePromptTheMessage) {
  const struct {
    std::string caption;
    std::string message;
  } cases[] = {
      {"Rename", "New name:"},
      {"", "Prompt only"},
      {"Title only", ""},
      {"Заголовок 日本", "Имя: 😀"},
      {"Two lines", "first line\nsecond line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("caption \"" + c.caption + "\", message \"" + c.message + "\"");
    kvx_CUtilStr value("v");
    // The answer is Cancel, so the call must return false; the texts were compared before that.
    EXPECT_FALSE(RunExpecting(value, c.caption, c.message,
                              [](wxDialog*, wxTextEntry*) -> int { return wxID_CANCEL; }));
  }
}

TEST_P(StdDlgEdit, ParentIsTheCallersWindow) {
  const ParentAndDecoy frames;
  kvx_CUtilStr value("v");
  wxTEST_DIALOG(
      GetParam().run(frames.GetParent(), value, kvx_CUtilStr("Edit"), kvx_CUtilStr("Value:")),
      ExpectDialogTitled("Edit", [&](wxDialog* dialog) -> int {
        // frames has the decoy active, so a dialog that lost its parent argument would report a
        // different parent here.
        EXPECT_EQ(dialog->GetParent(), frames.GetParent());
        return wxID_CANCEL;
      }));
}

TEST_P(StdDlgEdit, FailingAllocationLeavesTheValueAndLeaksNothing) {
  const Editor& editor = GetParam();
  // old, caption and message are made before the hooks, so their memory is not part of the live
  // count checked at the end.
  const kvx_CUtilStr old("old \"value\"");
  const kvx_CUtilStr caption("Edit");
  const kvx_CUtilStr message("Value:");
  kvx_CUtilStr value;
  long failedBeforeShown = 0;
  long failedAfterShown = 0;
  bool shown = false;
  {
    kvx_CTestAllocHooks hooks;
    kvx_TestEachAllocFailure(
        hooks,
        [&] {
          // Both are reset at the start of each attempt: shown so that a failure is credited to
          // the right side of the modal loop, value because the comparison below needs it to share
          // old's entry again.
          shown = false;
          value = old;
          wxTEST_DIALOG(editor.run(nullptr, value, caption, message),
                        ExpectDialogTitled("Edit", [&](wxDialog* dialog) -> int {
                          shown = true;
                          wxTextEntry* field = editor.field(dialog);
                          if (!field) return wxID_CANCEL;
                          // Parses to new, which differs from the old value, so a half-finished
                          // store would be visible.
                          field->SetValue("\"new\"");
                          return ConfirmWithOk(dialog);
                        }));
        },
        [&] {
          // The conditional picks the counter to increment: failures before the callback ran count
          // as one kind, those during or after it as the other.
          ++(shown ? failedAfterShown : failedBeforeShown);
          EXPECT_EQ(value.GetEntry(), old.GetEntry());
        });
    // The last attempt ran through without a failure, so the typed value has arrived.
    EXPECT_EQ(Bytes(value), "new");
    // Lets go of the string allocated while the hooks were active. Without this line it would
    // still be alive and the live count could not be 0.
    value = old;
    EXPECT_EQ(hooks.GetLiveCount(), 0u);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
  }
  // Both sides of the modal loop were hit.
  EXPECT_GT(failedBeforeShown, 0);
  EXPECT_GT(failedAfterShown, 0);
}

// The shown dialog, with the focus where the toolkit puts it (in the field) and real input.
TEST_P(StdDlgEdit, KeysAndTheCloseBoxOnTheShownDialog) {
  const Editor& editor = GetParam();
  for (const Way way : {Way::EscapeKey, Way::CloseBox, Way::ReturnKey}) {
    SCOPED_TRACE(kvx_TestNameOf(way));
    const kvx_CTestRealDialogs real;
    // Holds quotes and a line break, so the unchanged field only gives it back if escaping and
    // parsing agree: it is shown as "keep \"me\"\n" with the backslashes spelled out.
    kvx_CUtilStr value("keep \"me\"\n");
    const kvx_CUtilStrEntry* entry = value.GetEntry();
    bool ok = false;
    {
      // In a block of its own, so that the driver is gone before the remaining events are pumped.
      const kvx_CTestRealDialogDriver driver(way);
      ok = editor.run(nullptr, value, kvx_CUtilStr("Real dialog"), kvx_CUtilStr("Value:"));
      EXPECT_TRUE(driver.HasActed());
      EXPECT_FALSE(driver.WasForcedClosed()) << "the dialog did not close by itself";
      // Recorded when the driver acted, because the dialog and its field no longer exist once run
      // has returned.
      const wxClassInfo* focus = driver.GetFocusClassWhenActed();
      EXPECT_TRUE(focus && focus->IsKindOf(editor.fieldClass))
          << "the focus is in a " << (focus ? focus->GetClassName() : L"(none)");
    }
    kvx_TestPumpPending();
    if (way == Way::ReturnKey) {
      // Return presses OK: the unchanged literal gives the old value back.
      EXPECT_TRUE(ok);
      // After OK only the bytes are compared; the parsed text need not share the old entry. After
      // Escape or the close box it must be the very same entry.
      EXPECT_EQ(Bytes(value), "keep \"me\"\n");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value.GetEntry(), entry);
    }
  }
}

// Values whose literal form is longer than GTK's one-line entry holds.
const struct LongValue {
  const char* name;
  // What counts is the length of the literal in bytes. 16384 control bytes become 16384 * 4 =
  // 65536 characters plus two quotes. 20000 emoji are only 20002 characters with the quotes, but
  // take 80000 bytes in UTF-8.
  std::string value;
} kLongValues[] = {
    {"70000 plain bytes", std::string(70000, 'v')},
    {"16384 control bytes, four characters each", std::string(16384, '\x01')},
    {"20000 four-byte characters",
     [] {
       // The count constructor of std::string repeats a single byte, so a four-byte character has
       // to be appended in a loop.
       std::string emoji;
       for (int i = 0; i < 20000; ++i) emoji += "\xF0\x9F\x98\x80";
       return emoji;
     }()},
};

// A static text of the dialog that says the field is cut; null when there is none.
wxStaticText* CutNoteIn(wxDialog* dialog) {
  for (wxWindow* child : dialog->GetChildren()) {
    auto* text = dynamic_cast<wxStaticText*>(child);
    // Recognised by its wording: the dialog's note has to contain "too long", so a change of that
    // text needs a change here.
    if (text && text->GetLabelText().Contains("too long")) return text;
  }
  return nullptr;
}

TEST_P(StdDlgEdit, ValueTheFieldCannotHoldIsShownReadOnlyAndOkKeepsIt) {
  for (const LongValue& c : kLongValues) {
    SCOPED_TRACE(c.name);
    kvx_CUtilStr value(c.value);
    const kvx_CUtilStrEntry* entry = value.GetEntry();
    // The complete literal, made by the library itself, to compare with the part the field could
    // take.
    const wxString literal = Wx(Bytes(kvx_CUtilStrLit::ExpandStr(value, true, 0, 0)));
    bool ok = false;
    // Run directly and not through RunExpecting, whose prompt check would find the note among the
    // static texts.
    wxTEST_DIALOG(ok = GetParam().run(nullptr, value, kvx_CUtilStr("Edit"), kvx_CUtilStr("Value:")),
                  ExpectDialogTitled("Edit", [&](wxDialog* dialog) -> int {
                    wxTextEntry* field = GetParam().field(dialog);
                    if (!field) return wxID_CANCEL;
                    // Guards the test itself: if the field took the whole literal, the read-only
                    // checks below would say nothing about cut values.
                    EXPECT_LT(field->GetValue().length(), literal.length())
                        << "the toolkit held it all: the case tests nothing";
                    EXPECT_TRUE(literal.StartsWith(field->GetValue()));
                    EXPECT_FALSE(field->IsEditable());
                    wxStaticText* note = CutNoteIn(dialog);
                    // The recursive search finds the note in a nested sizer too. A static text
                    // that is a child of the dialog but in no sizer would not be laid out.
                    EXPECT_TRUE(note && dialog->GetSizer()->GetItem(note, true))
                        << "no note in the layout says why";
                    // The cut text begins with a quote but has lost the closing one, so parsing it
                    // would yield the piece itself, quote included. The entry check after the run
                    // shows that OK did not store it.
                    return ConfirmWithOk(dialog);
                  }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(value.GetEntry(), entry) << "OK replaced the value by the field's part of it";
  }
}

TEST_P(StdDlgEdit, ValueTheFieldHoldsWholeStaysEditableWithoutANote) {
  // The counterpart to the long values: 20000 characters plus two quotes fit, so neither the lock
  // nor the note may appear and typing must work as usual.
  kvx_CUtilStr value(std::string(20000, 'v'));
  const bool ok = RunExpecting(value, "Edit", "Value:", [](wxDialog* dialog, wxTextEntry* field) {
    EXPECT_TRUE(field->IsEditable());
    EXPECT_EQ(CutNoteIn(dialog), nullptr);
    field->SetValue("\"short\"");
    return ConfirmWithOk(dialog);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(Bytes(value), "short");
}

TEST_P(StdDlgEdit, ReturnOnTheShownDialogKeepsAValueTheFieldCannotHold) {
  // A read-only field must not swallow Return: the key still has to reach the OK button, and the
  // entry must survive that path as well.
  const kvx_CTestRealDialogs real;
  kvx_CUtilStr value(kLongValues[0].value);
  const kvx_CUtilStrEntry* entry = value.GetEntry();
  bool ok = false;
  {
    const kvx_CTestRealDialogDriver driver(Way::ReturnKey);
    ok = GetParam().run(nullptr, value, kvx_CUtilStr("Real dialog"), kvx_CUtilStr("Value:"));
    EXPECT_TRUE(driver.HasActed());
    EXPECT_FALSE(driver.WasForcedClosed());
  }
  kvx_TestPumpPending();
  EXPECT_TRUE(ok);
  EXPECT_EQ(value.GetEntry(), entry);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StdDlgEdit, ::testing::Values(kTextEditor, kComboEditor),
                         [](const ::testing::TestParamInfo<Editor>& info) {
                           // Gives names such as
                           // Dialogs/StdDlgEdit.ParentIsTheCallersWindow/DoTextDlg instead of a
                           // bare index.
                           return std::string(info.param.name);
                         });

// ---- the choice dialog's own parts -------------------------------------------------------------

kvx_CUtilArray<kvx_CUtilStr> ArrayOf(const std::vector<std::string>& items) {
  // Keeps order and duplicates, which the list test relies on.
  kvx_CUtilArray<kvx_CUtilStr> array;
  for (const std::string& item : items) array.Append(kvx_CUtilStr(item));
  return array;
}

void ExpectRow(const wxSizerItem* row, int proportion, int flags, int border) {
  EXPECT_EQ(row->GetProportion(), proportion);
  // Compared as a whole, so a surplus flag fails as well as a missing one.
  EXPECT_EQ(row->GetFlag(), flags);
  EXPECT_EQ(row->GetBorder(), border);
}

// Prompt, combo box and buttons, top to bottom, in one vertical box sizer.
void ExpectChoiceLayout(wxDialog* dialog, const wxString& prompt, const wxString& literal) {
  // wxTAB_TRAVERSAL is masked out because the toolkit adds it to dialogs itself. This function
  // returns void so that ASSERT can be used; a failed ASSERT leaves only this function, and the
  // caller still closes the dialog.
  EXPECT_EQ(dialog->GetWindowStyleFlag() & ~wxTAB_TRAVERSAL,
            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
      << "title bar with a close box, no resize border, no minimise or maximise box";
  EXPECT_EQ(dialog->GetName(), wxDialogNameStr);
  EXPECT_NE(dialog->GetMinSize(), wxDefaultSize) << "no size hints from the sizer";
  // Without a parent, centred on the screen.
  const wxRect screen = wxDisplay(dialog).GetGeometry();
  // Integer halving loses half a pixel on odd sizes (301 / 2 is 150), hence the tolerance of 1 in
  // both directions.
  const wxPoint centre = dialog->GetRect().GetPosition() + dialog->GetSize() / 2;
  EXPECT_LE(std::abs(centre.x - (screen.x + screen.width / 2)), 1) << "not centred";
  EXPECT_LE(std::abs(centre.y - (screen.y + screen.height / 2)), 1) << "not centred";

  auto* top = dynamic_cast<wxBoxSizer*>(dialog->GetSizer());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetOrientation(), wxVERTICAL);
  // An ASSERT, because the rows are fetched by index below.
  ASSERT_EQ(top->GetItemCount(), 3u);

  // A bare 0 would also convert to the window and sizer pointer overloads of GetItem and make the
  // call ambiguous; the cast picks the index overload. For 1 and 2 this problem does not arise.
  const wxSizerItem* promptRow = top->GetItem(static_cast<size_t>(0));
  ASSERT_TRUE(promptRow->IsSizer());
  ExpectRow(promptRow, 0, wxALL, 10);
  EXPECT_EQ(PromptIn(promptRow->GetSizer()), prompt);

  const wxSizerItem* comboRow = top->GetItem(1);
  wxComboBox* combo = OnlyChild<wxComboBox>(dialog);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(comboRow->GetWindow(), combo);
  // The only row with a proportion above 0, so it takes any spare height in the vertical sizer.
  ExpectRow(comboRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);
  EXPECT_EQ(combo->GetWindowStyleFlag() & (wxCB_READONLY | wxCB_SORT | wxCB_SIMPLE), 0)
      << "an editable, unsorted drop-down list";
  EXPECT_EQ(combo->GetName(), wxComboBoxNameStr);
  EXPECT_EQ(combo->GetValidator(), nullptr);
  EXPECT_EQ(combo->GetValue(), literal);
  // The text has to be set without selecting anything: the current value need not be among the
  // choices.
  EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND) << "an entry was selected";

  const wxSizerItem* buttonRow = top->GetItem(2);
  ExpectRow(buttonRow, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
  // The standard button sizer orders the buttons by platform convention, so they are looked up by
  // role and not by position.
  auto* buttons = dynamic_cast<wxStdDialogButtonSizer*>(buttonRow->GetSizer());
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->GetAffirmativeButton(), nullptr);
  EXPECT_EQ(buttons->GetAffirmativeButton()->GetId(), wxID_OK);
  ASSERT_NE(buttons->GetCancelButton(), nullptr);
  EXPECT_EQ(buttons->GetCancelButton()->GetId(), wxID_CANCEL);
}

TEST(StdDlgChoice, LayoutOfTheLiveDialog) {
  for (const char* message : {"Pick a material:", ""}) {
    SCOPED_TRACE("message \"" + std::string(message) + "\"");
    kvx_CUtilStr value("steel \"S235\"");
    const kvx_CUtilArray<kvx_CUtilStr> choices = ArrayOf({"wood", "glass"});
    bool shown = false;
    wxTEST_DIALOG(kvx_CGuiUtilStdDlg::DoComboBoxDlg(
                      nullptr, value, choices, kvx_CUtilStr("Material"), kvx_CUtilStr(message)),
                  ExpectDialogTitled("Material", [&](wxDialog* dialog) -> int {
                    shown = true;
                    // With the empty message the layout must still have three rows; the prompt row
                    // is then there without text.
                    ExpectChoiceLayout(dialog, message, R"("steel \"S235\"")");
                    return wxID_CANCEL;
                  }));
    EXPECT_TRUE(shown);
  }
}

// Runs the choice dialog titled "Choose"; answer works its combo box and closes the dialog.
bool RunChoice(kvx_CUtilStr& value, const kvx_CUtilArray<kvx_CUtilStr>& choices,
               const std::function<int(wxDialog*, wxComboBox*)>& answer) {
  // Stays false when the dialog is cancelled, also when no single combo box was found and answer
  // never ran.
  bool ok = false;
  wxTEST_DIALOG(ok = kvx_CGuiUtilStdDlg::DoComboBoxDlg(
                    nullptr, value, choices, kvx_CUtilStr("Choose"), kvx_CUtilStr("Choice:")),
                ExpectDialogTitled("Choose", [&](wxDialog* dialog) -> int {
                  wxComboBox* combo = OnlyChild<wxComboBox>(dialog);
                  return combo ? answer(dialog, combo) : wxID_CANCEL;
                }));
  return ok;
}

// The list shows the choices raw, without quotes or escapes, while the field beside it shows the
// current value as a literal. Duplicates and empty entries must be neither merged nor dropped.
TEST(StdDlgChoice, ListHoldsTheChoicesAsGivenInArrayOrder) {
  const std::vector<std::string> cases[] = {
      {},
      {"a", "b", "a"},
      {"", "x", ""},
      {"say \"hi\"", R"(C:\dir)", "tab\there", "日本 😀", "bytes \xFF\xFE"},
  };
  for (const auto& items : cases) {
    SCOPED_TRACE(std::to_string(items.size()) + " choices");
    const kvx_CUtilArray<kvx_CUtilStr> choices = ArrayOf(items);
    kvx_CUtilStr value("current");
    const bool ok = RunChoice(value, choices, [&](wxDialog* dialog, wxComboBox* combo) {
      std::vector<std::string> listed;
      for (unsigned i = 0; i < combo->GetCount(); ++i) {
        // Converted back to bytes through the bridge, because "bytes \xFF\xFE" has no valid UTF-8
        // form to compare with.
        listed.push_back(Bytes(kvx_GuiInterfEngStrOfWxStr(combo->GetString(i))));
      }
      EXPECT_EQ(listed, items);
      // Filling the list must leave the field alone.
      EXPECT_EQ(combo->GetValue(), R"("current")");
      return ConfirmWithOk(dialog);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes(value), "current");
  }
}

TEST(StdDlgChoice, PickedEntryIsParsedNotTakenAsItStands) {
  const std::vector<std::string> items = {"plain", R"("quoted \"x\"")", R"(C:\dir)",
                                          R"("tab\there")", R"("a" "b")"};
  // Parallel to items. A pick is treated like typed text: "tab\there" with its quotes yields a
  // real tab, while C:\dir has no quotes and stays as it is, as does "a" "b", which is more than
  // one literal.
  const std::string expected[] = {"plain", R"(quoted "x")", R"(C:\dir)", "tab\there", R"("a" "b")"};
  const kvx_CUtilArray<kvx_CUtilStr> choices = ArrayOf(items);
  for (int pick = 0; pick < choices.GetCount(); ++pick) {
    SCOPED_TRACE("picked " + items[pick]);
    kvx_CUtilStr value("old");
    const bool ok = RunChoice(value, choices, [&](wxDialog* dialog, wxComboBox* combo) {
      combo->SetSelection(pick);
      // Selecting copies the entry into the field unchanged; the unescaping happens only on OK.
      EXPECT_EQ(combo->GetValue(), wxString::FromUTF8(items[pick]));
      return ConfirmWithOk(dialog);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes(value), expected[pick]);
  }
}

// The exception to the rule that OK keeps a value too long for the field: read-only stops typing
// but not picking from the list. Entry 1 is "glass" with quotes, which parses to glass and
// replaces the 70000 characters.
TEST(StdDlgChoice, PickedChoiceReplacesAValueTheFieldCannotHold) {
  const kvx_CUtilArray<kvx_CUtilStr> choices = ArrayOf({"wood", R"("glass")"});
  kvx_CUtilStr value(std::string(70000, 'v'));
  const bool ok = RunChoice(value, choices, [](wxDialog* dialog, wxComboBox* combo) {
    EXPECT_FALSE(combo->IsEditable());
    combo->SetSelection(1);
    return ConfirmWithOk(dialog);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(Bytes(value), "glass");
}
}  // namespace
