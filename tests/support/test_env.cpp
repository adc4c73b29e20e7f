/*
 * Plays the GUI environment from scripted answers. Each overridden operation goes through Enter,
 * which logs the call and runs the thrower set for that name, and only then gives its answer.
 * Setters change what later calls return, while the log grows until it is cleared.
 */
#include "support/test_env.h"

#include <wx/font.h>

#include <ostream>
#include <utility>

namespace {
std::string BytesOf(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}
}  // namespace

bool operator==(const kvx_CTestEnvCall& a, const kvx_CTestEnvCall& b) {
  return a.op == b.op && a.args == b.args;
}

void PrintTo(const kvx_CTestEnvCall& call, std::ostream* out) {
  *out << call.op << '(';
  // Empty before the first argument and a comma after it, so a call without arguments prints as
  // GetHelpImage().
  const char* separator = "";
  for (const std::string& arg : call.args) {
    *out << separator << '"' << arg << '"';
    separator = ", ";
  }
  *out << ')';
}

kvx_CTestEnvError::kvx_CTestEnvError(const std::string& op)
    : std::runtime_error("kvx_CTestEnv: " + op + " told to throw") {}

kvx_CTestEnv::kvx_CTestEnv()
    : helpImage(16, 16),
      textAttr(wxColour(20, 40, 60), wxColour(250, 248, 240),
               wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE))) {}

kvx_CTestEnv::~kvx_CTestEnv() = default;

void kvx_CTestEnv::Enter(const char* op, std::vector<std::string> args) {
  // Logged before the thrower runs, so a call that throws still shows up in GetCalls.
  calls.push_back({op, std::move(args)});
  const auto thrower = throwers.find(op);
  // A thrower that returns normally does not stop the operation, which goes on to its scripted
  // answer. The lookup is by exact name: a misspelt op given to ThrowOn matches no call and has no
  // effect.
  if (thrower != throwers.end()) thrower->second();
}

kvx_CGuiInterfStreamSource* kvx_CTestEnv::GetStreamSource() {
  Enter("GetStreamSource", {});
  return &streamSource;
}

kvx_CUtilStr kvx_CTestEnv::GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) {
  Enter("GetText", {BytesOf(context), BytesOf(key)});
  const auto found = texts.find(BytesOf(key));
  return found != texts.end() ? found->second : key;
}

void kvx_CTestEnv::GetHelpImage(wxImage& image) {
  Enter("GetHelpImage", {});
  // wxImage assignment shares the pixels by reference count, so writing through GetData on the
  // result would also alter the image kept here.
  image = helpImage;
}

void kvx_CTestEnv::AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) {
  Enter("AnnounceHelp", {BytesOf(helpContext), BytesOf(helpTopic)});
}

void kvx_CTestEnv::ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) {
  Enter("ShowHelp", {BytesOf(helpContext), BytesOf(helpTopic)});
}

bool kvx_CTestEnv::CheckPath(const kvx_CUtilStr& path) {
  Enter("CheckPath", {BytesOf(path)});
  const auto found = checkPathAnswers.find(BytesOf(path));
  // An answer for the exact path wins over the general one, whichever was set last: after
  // SetCheckPathFor("a", true) and SetCheckPath(false), "a" still gives true and other paths
  // without their own answer give false.
  return found != checkPathAnswers.end() ? found->second : checkPathAnswer;
}

void kvx_CTestEnv::GetTextAttr(wxTextAttr& attr) {
  Enter("GetTextAttr", {});
  attr = textAttr;
}

void kvx_CTestEnv::SetText(const std::string& key, const kvx_CUtilStr& text) {
  texts[key] = text;
}

void kvx_CTestEnv::SetCheckPath(bool answer) {
  checkPathAnswer = answer;
}

void kvx_CTestEnv::SetCheckPathFor(const std::string& path, bool answer) {
  checkPathAnswers[path] = answer;
}

void kvx_CTestEnv::SetHelpImage(const wxImage& image) {
  helpImage = image;
}

void kvx_CTestEnv::SetTextAttr(const wxTextAttr& attr) {
  textAttr = attr;
}

void kvx_CTestEnv::ThrowOn(const std::string& op, std::function<void()> thrower) {
  // op is captured by value because the lambda is stored and runs after the caller's string may be
  // gone.
  if (!thrower) thrower = [op] { throw kvx_CTestEnvError(op); };
  throwers[op] = std::move(thrower);
}

void kvx_CTestEnv::ClearThrow(const std::string& op) {
  throwers.erase(op);
}

// Returns copies in call order, which stay valid after ClearCalls or further calls; an op that was
// not called gives an empty vector.
std::vector<kvx_CTestEnvCall> kvx_CTestEnv::GetCallsOf(const std::string& op) const {
  std::vector<kvx_CTestEnvCall> found;
  for (const kvx_CTestEnvCall& call : calls) {
    if (call.op == op) found.push_back(call);
  }
  return found;
}
