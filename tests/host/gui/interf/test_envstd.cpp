// The ready standard environment: its text table, scratch streams, help, path check and text
// style.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_envstd.h"
#include "support/alloc_hooks.h"

namespace {
// Every key the GUI library asks the environment for.
const char* const kLibraryKeys[] = {
    "menu_edit",
    "menu_rename",
    "menu_copy",
    "menu_copy_add",
    "menu_cut",
    "menu_cut_add",
    "menu_paste_above",
    "menu_paste_below",
    "menu_delete",
    "menu_clear_clipboard",
    "menu_new_above",
    "menu_new_below",
    "dlg_ryxtext_syntaxerror_title",
    "dlg_ryxtext_syntaxerror_text",
};

// The view is copied into a std::string, so a caller can keep the text and compare it later. The
// table name is passed empty because it does not select the answer.
std::string TextOf(kvx_CGuiInterfEnv& env, const char* key) {
  return std::string(env.GetText("", key).GetView());
}

// Each text is compared with those gathered before it, so every pair of the 14 keys meets once, 91
// comparisons in all.
TEST(EnvStd, AnswersEveryKeyTheLibraryAsks) {
  kvx_CGuiInterfEnvStd env;
  std::vector<std::string> texts;
  for (const char* key : kLibraryKeys) {
    const std::string text = TextOf(env, key);
    EXPECT_FALSE(text.empty()) << key;
    // An unknown key comes back as itself, so a non-empty answer alone would not prove that the
    // table has an entry.
    EXPECT_NE(text, key) << key << " is answered by the table, not as an unknown key";
    for (const std::string& other : texts) EXPECT_NE(text, other) << key << " repeats a text";
    texts.push_back(text);
  }
}

TEST(EnvStd, SyntaxErrorTextHasThePlaceholderAndNamesWhatYesDoes) {
  kvx_CGuiInterfEnvStd env;
  const std::string text = TextOf(env, "dlg_ryxtext_syntaxerror_text");
  // The environment hands the text out with the placeholder still in it; filling it in is left to
  // the caller.
  EXPECT_NE(text.find("[errortext]"), std::string::npos);
  EXPECT_NE(text.find("Yes"), std::string::npos) << text;
  EXPECT_NE(text.find("No"), std::string::npos) << text;
}

TEST(EnvStd, UnknownKeyIsAnsweredWithTheKey) {
  kvx_CGuiInterfEnvStd env;
  EXPECT_EQ(TextOf(env, "no_such_key"), "no_such_key");
  EXPECT_EQ(TextOf(env, ""), "");
  // The table name makes no difference: the same key under another name gives the same text.
  EXPECT_EQ(env.GetText("other table", "menu_copy").GetView(), TextOf(env, "menu_copy"));
}

// SetText replaces an entry that exists and adds one that does not, and a key it was not given
// keeps its standard text.
TEST(EnvStd, ToolOverridesTexts) {
  kvx_CGuiInterfEnvStd env;
  env.SetText("menu_copy", "Kopieren");
  env.SetText("tool_own", "Own text");
  EXPECT_EQ(TextOf(env, "menu_copy"), "Kopieren");
  EXPECT_EQ(TextOf(env, "tool_own"), "Own text");
  EXPECT_EQ(TextOf(env, "menu_cut"), "Cut");
}

TEST(EnvStd, StreamSourceMakesNewEmptyScratchStreams) {
  kvx_CGuiInterfEnvStd env;
  // The source is borrowed from the environment and not deleted here; asking again gives the same
  // one.
  kvx_CGuiInterfStreamSource* const source = env.GetStreamSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(env.GetStreamSource(), source);
  const kvx_CUtilPtr<kvx_CUtilStream> first = source->CreateStream(nullptr, "", "");
  const kvx_CUtilPtr<kvx_CUtilStream> second = source->CreateStream(nullptr, "", "");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(first->GetSize(), 0);
  EXPECT_TRUE(first->Write("chunk text", 10));
  // Writing leaves the position behind the ten bytes, so it must go back to the start before they
  // can be read.
  first->SetPos(0, 0);
  // Sixteen zero bytes: the read asks for 16 and gets 10, so back[10] is still zero and ends the
  // string for the comparison.
  char back[16] = {};
  EXPECT_EQ(first->Read(back, sizeof back), 10u);
  EXPECT_STREQ(back, "chunk text");
  EXPECT_EQ(second->GetSize(), 0) << "streams share nothing";
}

TEST(EnvStd, HelpGoesToTheToolsCallbackAndIsRecorded) {
  kvx_CGuiInterfEnvStd env;
  env.AnnounceHelp("tool", "announced");
  // With no callback set, the request is still recorded. It is not passed on later either: shown
  // ends up with one entry while the record has two.
  env.ShowHelp("tool", "before callback");
  std::vector<std::string> shown;
  // The callback holds shown by reference, so help may be requested only while shown exists.
  env.SetHelpFunc([&](const kvx_CUtilStr& context, const kvx_CUtilStr& topic) {
    shown.push_back(std::string(context.GetView()) + "/" + std::string(topic.GetView()));
  });
  env.ShowHelp("tool", "topic");
  EXPECT_EQ(shown, std::vector<std::string>{"tool/topic"});
  ASSERT_EQ(env.GetAnnouncedHelp().size(), 1u);
  EXPECT_EQ(env.GetAnnouncedHelp()[0].topic.GetView(), "announced");
  ASSERT_EQ(env.GetShownHelp().size(), 2u);
  EXPECT_EQ(env.GetShownHelp()[0].topic.GetView(), "before callback");
  EXPECT_EQ(env.GetShownHelp()[1].context.GetView(), "tool");
}

TEST(EnvStd, HelpImageIsTheStockIcon) {
  kvx_CGuiInterfEnvStd env;
  // A default wxImage is not Ok, so IsOk below proves that the call filled it.
  wxImage image;
  env.GetHelpImage(image);
  ASSERT_TRUE(image.IsOk());
  EXPECT_GT(image.GetWidth(), 0);
  EXPECT_GT(image.GetHeight(), 0);
}

TEST(EnvStd, TextAttrIsMonospaceInTheSystemColours) {
  kvx_CGuiInterfEnvStd env;
  wxTextAttr attr;
  env.GetTextAttr(attr);
  ASSERT_TRUE(attr.HasFont());
  EXPECT_TRUE(attr.GetFont().IsOk());
  EXPECT_TRUE(attr.GetFont().IsFixedWidth());
  // The expected colours are asked from the system at run time, so the test holds under any
  // desktop theme.
  EXPECT_EQ(attr.GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  EXPECT_EQ(attr.GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

TEST(EnvStd, IsObservableAndTakesItsMemoryFromTheHooks) {
  // The hooks must be in place before the environment is made, or its memory would not be counted.
  kvx_CTestAllocHooks hooks;
  // A raw pointer lets the test end the environment while the eye still exists, which is when the
  // eye has to turn null.
  auto* env = new kvx_CGuiInterfEnvStd;
  EXPECT_GE(hooks.GetNewCount(), 1);
  kvx_CUtilEye<kvx_CGuiInterfEnv> eye(env);
  EXPECT_EQ(eye.Get(), env);
  delete env;
  EXPECT_EQ(eye.Get(), nullptr);
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

// A private folder with a file, a directory, a link, a FIFO and an unreadable file in it.
class EnvStdPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kvx_envstd_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    file = dir + "/file.ryx";
    emptyFile = dir + "/empty.ryx";
    subdir = dir + "/subdir";
    link = dir + "/link.ryx";
    danglingLink = dir + "/dangling.ryx";
    fifo = dir + "/fifo";
    unreadable = dir + "/unreadable.ryx";
    Make(file, "content");
    Make(emptyFile, "");
    ASSERT_EQ(mkdir(subdir.c_str(), 0700), 0);
    // The link's target is an absolute path, so it resolves from any working directory.
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((dir + "/missing").c_str(), danglingLink.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Make(unreadable, "secret");
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  }
  // Removing a name needs rights on the folder, not on the file, so the unreadable file and the
  // dangling link go like the others. rmdir takes only empty directories, which is why dir comes
  // last.
  void TearDown() override {
    for (const std::string& path : {file, emptyFile, link, danglingLink, fifo, unreadable}) {
      unlink(path.c_str());
    }
    rmdir(subdir.c_str());
    rmdir(dir.c_str());
  }
  static void Make(const std::string& path, const std::string& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }
  // The path goes in with its length, so a NUL inside it reaches CheckPath instead of ending the
  // string early.
  bool Check(const std::string& path) {
    return env.CheckPath(kvx_CUtilStr(std::string_view(path)));
  }

  kvx_CGuiInterfEnvStd env;
  std::string dir, file, emptyFile, subdir, link, danglingLink, fifo, unreadable;
};

TEST_F(EnvStdPaths, CheckPathOnlyForAnExistingReadableRegularFile) {
  EXPECT_TRUE(Check(file));
  EXPECT_TRUE(Check(emptyFile));
  EXPECT_TRUE(Check(link)) << "a link to a file names that file";
  EXPECT_FALSE(Check(subdir)) << "a directory";
  EXPECT_FALSE(Check(dir));
  EXPECT_FALSE(Check(dir + "/missing.ryx"));
  EXPECT_FALSE(Check(danglingLink));
  // A blocking open of a FIFO for reading waits for a writer, and none comes here, so the answer
  // has to come from the file's type.
  EXPECT_FALSE(Check(fifo)) << "not a regular file";
  EXPECT_FALSE(Check(""));
  // A C call would stop at the NUL and see only the part before it, which names an existing file.
  EXPECT_FALSE(Check(file + std::string(1, '\0') + "tail")) << "a NUL inside the path";
  EXPECT_FALSE(Check(std::string(1, '\0') + file));
  EXPECT_FALSE(Check(file + "/")) << "a file is no directory";
}

TEST_F(EnvStdPaths, CheckPathRefusesAnUnreadableFile) {
  if (geteuid() != 0) {
    EXPECT_FALSE(Check(unreadable));
    return;
  }
  // Root reads every file: ask as an unprivileged user, in a child that only checks and exits.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  // mkdtemp and Make give rights to the owner alone. Without these two changes the child could not
  // reach the readable file either and would report 2.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  // Both strings are made before the fork, so the child has only to drop its rights and check.
  const kvx_CUtilStr unreadablePath(std::string_view{unreadable});
  const kvx_CUtilStr readablePath(std::string_view{file});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first: after setuid the process no longer has the right to change it.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(4);
    // Bit 0 says the unreadable file passed, bit 1 that the readable one was refused; 0 means both
    // answers were right, 3 that both were wrong. _exit skips the exit handlers and stream buffers
    // inherited from the test process.
    _exit((env.CheckPath(unreadablePath) ? 1 : 0) | (env.CheckPath(readablePath) ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the unreadable file passed the check";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the readable file failed the check";
  // 4 has neither of the two lower bits set, so without this check a child that kept its root
  // rights would look like a success.
  EXPECT_NE(WEXITSTATUS(status), 4) << "could not drop privileges";
}
}  // namespace
