// The build check that loading the product makes, and the system library's answer to it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "sys/sys_version.h"

namespace {
// Read while the executable itself is initialised: every library's load-time code has run,
// and nothing of the test can have called the check yet.
const int g_checksAtLoad = kvx_SysVersionCheckCount();
// Held as a string of its own, because a later test in this process calls the check again with
// other sources and tags.
const std::string g_sourceAtLoad = kvx_SysVersionCheckLastSource();
const std::string g_tagAtLoad = kvx_SysVersionCheckLastTag();

// The size test comes first so that the subtraction cannot wrap when text is shorter than end.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts newlines, so an unterminated last line is not counted: "a\nb" gives 1.
long LinesIn(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}
}  // namespace

TEST(VersionCheck, LoadingTheProductChecksOnceWithItsUnitAndTag) {
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so the test cannot
  // cause the load it is checking for.
  void* product = dlopen("libkorvex_gui_util.so.0", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(product, nullptr) << "the product library is not loaded";
  dlclose(product);
  EXPECT_EQ(g_checksAtLoad, 1);
  EXPECT_TRUE(EndsWith(g_sourceAtLoad, "/gui/util/gui_util_versioncheck.cpp")) << g_sourceAtLoad;
  EXPECT_EQ(g_tagAtLoad, kvx_SysBuildTag());
}

TEST(VersionCheck, BuildTagNamesOsCompilerArchAndVariant) {
  // regex_match must cover the whole tag, so korvex_linux_gcc_x64_debug fits but a further part or
  // a capital letter fails.
  const std::regex form("korvex_[a-z0-9]+_[a-z0-9]+_[a-z0-9]+_(debug|release)");
  EXPECT_TRUE(std::regex_match(kvx_SysBuildTag(), form)) << kvx_SysBuildTag();
}

TEST(VersionCheck, OnlyAMismatchWritesOneLineAndTheCallReturns) {
  // Must outlive cases, whose first entry points into this string.
  const std::string ownTag = kvx_SysBuildTag();
  struct Case {
    const char* source;
    const char* tag;
    long lines;
  };
  const Case cases[] = {
      {"tool/tool_main.cpp", ownTag.c_str(), 0},
      {"tool/tool_main.cpp", "korvex_other_gcc_x64_debug", 1},
      {"tool/tool_main.cpp", "", 1},
      {nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tag \"") + (c.tag ? c.tag : "(null)") + "\"");
    // Compared as a difference, since loading and the earlier cases have already raised the count.
    const int countBefore = kvx_SysVersionCheckCount();
    testing::internal::CaptureStderr();
    kvx_SysVersionCheckWith(c.source, c.tag);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kvx_SysVersionCheckCount(), countBefore + 1);
    EXPECT_EQ(LinesIn(written), c.lines) << written;
    if (c.lines == 0) {
      EXPECT_EQ(written, "");
      continue;
    }
    EXPECT_TRUE(EndsWith(written, "\n")) << written;
    EXPECT_NE(written.find(ownTag), std::string::npos) << written;
    if (c.source) {
      EXPECT_NE(written.find(c.source), std::string::npos) << written;
    }
    // An empty tag is found in any text, so searching for it would prove nothing.
    if (c.tag && *c.tag) {
      EXPECT_NE(written.find(c.tag), std::string::npos) << written;
    }
  }
}
