// The literal functions and the string buffer's Replace with each allocation failing in turn:
// a failed run leaves its strings as they were and gives every block back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/str/util_strbuf.h"
#include "util/str/util_strlit.h"

namespace {
// The value every case works on: escapes, a control byte, invalid UTF-8 and characters
// outside ASCII.
const char kValue[] = "say \"hi\"\\\n\t\x01 \xFF \xC3\xA9 \xF0\x9F\x98\x80";
const char kLiteral[] = "  \"say \\\"hi\\\"\\\\\\n\\t\\x01 \\xFF \xC3\xA9\"  ";

struct StrCase {
  const char* name;
  // Gives its result from the strings it is handed, which it must leave alone.
  std::function<std::string(const kvx_CUtilStr& value, const kvx_CUtilStr& literal)> run;
  bool allocates;  // the engine strings take hooked blocks; std::string takes none
};

TEST(AllocFailureStr, LiteralsAndReplaceLeaveTheirStringsAndGiveEveryBlockBack) {
  const auto expand = [](bool quoted, int flags, int maxLen) {
    return [=](const kvx_CUtilStr& value, const kvx_CUtilStr&) {
      return std::string(kvx_CUtilStrLit::ExpandStr(value, quoted, flags, maxLen).GetView());
    };
  };
  const auto parse = [](const kvx_CUtilStr&, const kvx_CUtilStr& literal) {
    return std::string(kvx_CUtilStrLit::Parse(literal).GetView());
  };
  const auto parseNoLiteral = [](const kvx_CUtilStr& value, const kvx_CUtilStr&) {
    return std::string(kvx_CUtilStrLit::Parse(value).GetView());
  };
  const auto appendExpanded = [](const kvx_CUtilStr& value, const kvx_CUtilStr&) {
    std::string out = "<";
    kvx_CUtilStrLit::AppendExpanded(out, value.GetView(), kvx_CUtilStrLit::FlagAsciiOnly);
    return out;
  };
  const auto parseAt = [](const kvx_CUtilStr&, const kvx_CUtilStr& literal) {
    const std::string_view text = literal.GetView().substr(2);
    std::string out;
    const kvx_CUtilStrLit::ParseResult result =
        kvx_CUtilStrLit::ParseAt(text.data(), text.data() + text.size(), out);
    return out + (result.status == kvx_CUtilStrLit::ParseStatus::Ok ? "|ok" : "|fault");
  };
  const auto replace = [](const kvx_CUtilStr& value, const kvx_CUtilStr&) {
    kvx_CUtilStrBuf buf(value);
    const int count = buf.Replace("\"", "[quote]");
    return std::string(buf.GetView()) + "|" + std::to_string(count);
  };
  const StrCase cases[] = {
      {"ExpandStrQuoted", expand(true, 0, 0), true},
      {"ExpandStrUnquoted", expand(false, 0, 0), true},
      {"ExpandStrAsciiOnly", expand(true, kvx_CUtilStrLit::FlagAsciiOnly, 0), true},
      {"ExpandStrCut", expand(true, 0, 12), true},
      {"ParseLiteral", parse, true},
      // The text itself comes back, shared: nothing to allocate.
      {"ParseNoLiteral", parseNoLiteral, false},
      {"AppendExpanded", appendExpanded, false},
      {"ParseAt", parseAt, false},
      {"StrBufReplace", replace, false},
  };
  const kvx_CUtilStr value(kValue);
  const kvx_CUtilStr literal(kLiteral);
  for (const StrCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = c.run(value, literal);
    std::string result = "old";
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks, [&] { result = c.run(value, literal); }, [&] { EXPECT_EQ(result, "old"); });
    EXPECT_EQ(failures > 0, c.allocates);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(value.GetView(), kValue);
    EXPECT_EQ(literal.GetView(), kLiteral);
  }
}
}  // namespace
