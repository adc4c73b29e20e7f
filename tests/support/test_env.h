#pragma once
// A recording, scriptable fake of the GUI environment.
#include <wx/image.h>
#include <wx/textctrl.h>

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_env.h"
#include "support/test_streamsource.h"

// One call of an environment operation: its name ("GetText") and its string arguments as
// their bytes, in order. Operations that only fill a toolkit object have no arguments.
struct kvx_CTestEnvCall {
  std::string op;
  std::vector<std::string> args;
};
bool operator==(const kvx_CTestEnvCall& a, const kvx_CTestEnvCall& b);
inline bool operator!=(const kvx_CTestEnvCall& a, const kvx_CTestEnvCall& b) {
  return !(a == b);
}
// GetText("", "menu_copy"), as GoogleTest prints it.
void PrintTo(const kvx_CTestEnvCall& call, std::ostream* out);

// What ThrowOn throws by default.
class kvx_CTestEnvError : public std::runtime_error {
 public:
  explicit kvx_CTestEnvError(const std::string& op);
};

// Every operation first records its call, then throws if the test said so, then answers as
// scripted. Unscripted answers: GetText gives the key itself, CheckPath true, the help image a
// valid 16x16 image, the text attributes a monospace font with fixed colours; the stream
// source is a kvx_CTestStreamSource making memory streams.
class kvx_CTestEnv : public kvx_CGuiInterfEnv {
 public:
  kvx_CTestEnv();
  ~kvx_CTestEnv() override;

  kvx_CGuiInterfStreamSource* GetStreamSource() override;
  kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) override;
  void GetHelpImage(wxImage& image) override;
  void AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  bool CheckPath(const kvx_CUtilStr& path) override;
  void GetTextAttr(wxTextAttr& attr) override;

  // Answers, kept until changed. GetText answers by key, whatever the context.
  void SetText(const std::string& key, const kvx_CUtilStr& text);
  void SetCheckPath(bool answer);
  void SetCheckPathFor(const std::string& path, bool answer);
  void SetHelpImage(const wxImage& image);
  void SetTextAttr(const wxTextAttr& attr);

  // From now on, every call of op (an operation's name) throws: through thrower, or a
  // kvx_CTestEnvError naming op. ClearThrow(op) ends that.
  void ThrowOn(const std::string& op, std::function<void()> thrower = {});
  void ClearThrow(const std::string& op);

  // The fake behind GetStreamSource, for scripting and reading its calls.
  kvx_CTestStreamSource& GetTestStreamSource() noexcept { return streamSource; }

  const std::vector<kvx_CTestEnvCall>& GetCalls() const noexcept { return calls; }
  std::vector<kvx_CTestEnvCall> GetCallsOf(const std::string& op) const;
  void ClearCalls() noexcept { calls.clear(); }

 private:
  void Enter(const char* op, std::vector<std::string> args);

  kvx_CTestStreamSource streamSource;
  std::map<std::string, kvx_CUtilStr> texts;
  bool checkPathAnswer = true;
  std::map<std::string, bool> checkPathAnswers;
  wxImage helpImage;
  wxTextAttr textAttr;
  std::map<std::string, std::function<void()>> throwers;
  std::vector<kvx_CTestEnvCall> calls;
};
