// Document labels against scripted path checks: the marker, the parentheses, their order, and
// which path the environment is asked about.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gui/util/gui_util_decor.h"
#include "support/alloc_failure.h"
#include "support/test_env.h"

namespace {
// Runs the label functions of kvx_CGuiUtilDecor against a scripted environment and compares the
// text they return. Two case tables feed the parameterized tests, which script the path answers
// first, make one call, then match the environment's recorded calls against the single entry built
// here. The remaining tests cover the dirty marker without an environment, and what happens when
// the path check throws or an allocation fails.
kvx_CTestEnvCall CheckPathCall(const std::string& path) {
  return {"CheckPath", {path}};
}

struct PathTextCase {
  const char* text;
  const char* path;
  bool dirty;
  // The answer scripted for path; false is what puts the parentheses around the text.
  bool pathOk;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing case would print as raw bytes.
void PrintTo(const PathTextCase& c, std::ostream* out) {
  *out << "text \"" << c.text << "\", path \"" << c.path << "\", dirty " << c.dirty
       << ", path check " << c.pathOk;
}

// The marker goes on before the parentheses: "abc", dirty and with a failed check, becomes "abc*"
// and then "( abc* )". Empty text keeps both inner spaces, giving "(  )".
const PathTextCase kPathTextCases[] = {
    {"abc", "/doc/abc.ryx", false, true, "abc"},
    {"abc", "/doc/abc.ryx", true, true, "abc*"},
    {"abc", "/doc/abc.ryx", false, false, "( abc )"},
    {"abc", "/doc/abc.ryx", true, false, "( abc* )"},
    {"", "/doc/x.ryx", false, false, "(  )"},
    {"", "/doc/x.ryx", true, false, "( * )"},
    {"", "/doc/x.ryx", true, true, "*"},
    {"", "", false, true, ""},
    // Already decorated texts are decorated again.
    {"abc*", "/doc/abc.ryx", true, true, "abc**"},
    {"( abc )", "/doc/abc.ryx", false, false, "( ( abc ) )"},
    // Multi-byte text; the path may be anything the environment judges.
    {"Карта 日本", "/данные/карта.ryx", true, false, "( Карта 日本* )"},
    {"\xF0\x9F\x98\x80", "\xFF\xFE", false, false, "( \xF0\x9F\x98\x80 )"},
};

class DecorPathText : public ::testing::TestWithParam<PathTextCase> {};

TEST_P(DecorPathText, DecoratesByTheAnswerForThePathAndAsksOnce) {
  const PathTextCase& c = GetParam();
  kvx_CTestEnv env;
  // The default is the opposite of the wanted answer, so asking about some other string gives the
  // wrong decoration.
  env.SetCheckPath(!c.pathOk);
  env.SetCheckPathFor(c.path, c.pathOk);
  // The opposite answer for the text itself: asking about the text shows as a wrong result.
  if (std::string(c.text) != c.path) env.SetCheckPathFor(c.text, !c.pathOk);

  const kvx_CUtilStr text(c.text);
  const kvx_CUtilStr path(c.path);
  EXPECT_EQ(std::string(kvx_CGuiUtilDecor::CalcPathText(&env, text, path, c.dirty).GetView()),
            c.expected);
  // The whole list is compared, so a second check fails here even when the label is right.
  EXPECT_EQ(env.GetCalls(), std::vector<kvx_CTestEnvCall>{CheckPathCall(c.path)});
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecorPathText, ::testing::ValuesIn(kPathTextCases));

// CalcDirty takes no environment, so parentheses already in the text are plain characters to it.
TEST(DecorDirty, MarkerRightAfterTheTextOnlyWhenDirty) {
  const struct {
    const char* text;
    bool dirty;
    const char* expected;
  } cases[] = {
      {"abc", false, "abc"},     {"abc", true, "abc*"},   {"", true, "*"},
      {"", false, ""},           {"a b ", true, "a b *"}, {"x*", true, "x**"},
      {"( x )", false, "( x )"}, {"日本", true, "日本*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" dirty " + (c.dirty ? "true" : "false"));
    EXPECT_EQ(std::string(kvx_CGuiUtilDecor::CalcDirty(kvx_CUtilStr(c.text), c.dirty).GetView()),
              c.expected);
  }
}

// There is no text member: the label comes from what follows the last slash, so "/doc/" yields an
// empty name.
struct PathNameCase {
  const char* path;
  bool dirty;
  bool pathOk;
  const char* expected;
};

void PrintTo(const PathNameCase& c, std::ostream* out) {
  *out << "path \"" << c.path << "\", dirty " << c.dirty << ", path check " << c.pathOk;
}

const PathNameCase kPathNameCases[] = {
    {"/doc/scene.ryx", false, true, "scene.ryx"},
    {"/doc/scene.ryx", true, true, "scene.ryx*"},
    {"/doc/scene.ryx", false, false, "( scene.ryx )"},
    {"/doc/scene.ryx", true, false, "( scene.ryx* )"},
    {"scene.ryx", true, false, "( scene.ryx* )"},
    // An empty name part decorates the empty text.
    {"/doc/", false, false, "(  )"},
    {"/doc/", true, false, "( * )"},
    {"/doc/", true, true, "*"},
    {"", false, true, ""},
    {"/проекты/日本/карта.ryx", true, false, "( карта.ryx* )"},
};

class DecorPathName : public ::testing::TestWithParam<PathNameCase> {};

TEST_P(DecorPathName, ShowsTheNameAndAsksAboutTheWholePath) {
  const PathNameCase& c = GetParam();
  kvx_CTestEnv env;
  // Only the whole path gets the scripted answer: asking about the name gives the other one.
  env.SetCheckPath(!c.pathOk);
  env.SetCheckPathFor(c.path, c.pathOk);

  const kvx_CUtilStr path(c.path);
  EXPECT_EQ(std::string(kvx_CGuiUtilDecor::CalcPathName(&env, path, c.dirty).GetView()),
            c.expected);
  // The recorded argument must be the full path, directories included.
  EXPECT_EQ(env.GetCalls(), std::vector<kvx_CTestEnvCall>{CheckPathCall(c.path)});
  EXPECT_EQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecorPathName, ::testing::ValuesIn(kPathNameCases));

TEST(DecorFailures, AnExceptionOfThePathCheckPassesToTheCaller) {
  kvx_CTestEnv env;
  // The name given here is the one CheckPath calls are recorded under.
  env.ThrowOn("CheckPath");
  EXPECT_THROW(kvx_CGuiUtilDecor::CalcPathText(&env, kvx_CUtilStr("abc"), kvx_CUtilStr("/p"), true),
               kvx_CTestEnvError);
  EXPECT_THROW(kvx_CGuiUtilDecor::CalcPathName(&env, kvx_CUtilStr("/p/abc"), false),
               kvx_CTestEnvError);
}

TEST(DecorFailures, FailingAllocationsLeakNothing) {
  kvx_CTestEnv env;
  // A failed check together with the dirty flag below takes the call through both the marker and
  // the parentheses.
  env.SetCheckPath(false);
  const kvx_CUtilStr path("/doc/scene.ryx");
  kvx_CTestAllocHooks hooks;
  // Declared after the hooks, so it is destroyed first and its block is released while they still
  // exist.
  kvx_CUtilStr result;
  // A failing run throws before the assignment completes, so result stays empty until the run that
  // succeeds.
  const long allocations = kvx_TestEachAllocFailure(
      hooks, [&] { result = kvx_CGuiUtilDecor::CalcPathName(&env, path, true); },
      [&] { EXPECT_TRUE(result.IsEmpty()); });
  // Zero would mean that no failure was ever exercised.
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(result, "( scene.ryx* )");
}
}  // namespace
