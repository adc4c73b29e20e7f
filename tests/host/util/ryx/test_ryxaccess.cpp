// Fields named by paths, and one-string access to them.
#include <gtest/gtest.h>

#include <string>

#include "support/test_casename.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxaccess.h"
#include "util/ryx/util_ryxwork.h"

namespace {
// Laid out just as CalcText writes it, so a chunk that was read and not changed gives back the
// same characters. The top entries are name at 0, size at 1 and material at 2; the FindEntry test
// counts on that.
const char kText[] =
    "name = \"crate\";\n"
    "size = 1, 2;\n"
    "material {\n"
    "  color = 0.5;\n"
    "  tex {\n"
    "    file = \"a.tga\";\n"
    "  }\n"
    "}\n";

kvx_CUtilStr Str(std::string_view text) {
  return kvx_CUtilStr(text);
}

// Comparing the whole text catches an unwanted change anywhere in the chunk, not just at the path
// a test looks at.
std::string TextOf(const kvx_CUtilRyxChunk* chunk) {
  return std::string(kvx_CUtilRyxWork::CalcText(chunk).GetView());
}

// A missing item reads as "", because the result of GetInfoFrom is dropped and the buffer is then
// empty.
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

struct PathCase {
  const char* name;
  const char* path;
  // Concerns names that are not there. A bad path or an entry of the wrong kind is reported even
  // when this is false, and with create set a missing name is made and not reported.
  bool reportMissing;
  bool create;
  bool found;         // a field comes back
  const char* key;    // of the one report (util/ryx/util_ryxaccess.<key>), "" for none
  const char* added;  // text the chunk has after kText, "" when unchanged
};

class RyxAccessPath : public testing::TestWithParam<PathCase> {};

// A path has three outcomes: a field, silence for a name that is missing and not asked about, or
// exactly one error. The chunk's text is compared in each case, so a path that is refused while
// creating must not leave chunks made on the way.
TEST_P(RyxAccessPath, GivesTheFieldOrReportsWhy) {
  const PathCase& c = GetParam();
  // Read again for each case, since the creating ones change it.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, kText);
  ASSERT_TRUE(chunk);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilRyxField> field = kvx_CUtilRyxAccessTree::AccessFieldVal(
      handler.Get(), Str("ctx"), chunk.Get(), Str(c.path), c.reportMissing, c.create);
  EXPECT_EQ(static_cast<bool>(field), c.found);
  if (*c.key) {
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
    EXPECT_EQ(record.severity, kvx_UtilSeverityError);
    EXPECT_EQ(record.msg.GetCode().GetView(), std::string("util/ryx/util_ryxaccess.") + c.key);
    EXPECT_EQ(InfoItem(record.msg, 0), "ctx");
    // Item 0 is the info the caller passed in, item 1 the whole path as given, not just the part
    // that failed.
    EXPECT_EQ(InfoItem(record.msg, 1), c.path);
  } else {
    EXPECT_TRUE(handler->GetRecords().empty());
  }
  // sizeof counts the terminating NUL, hence - 1; the - 2 cuts off the last "}\n", the end of
  // material. For "material/new" the rest is followed by "  new = ;\n}\n", which puts the field
  // inside material, while "top" gives "}\ntop = ;\n" and lands behind it.
  EXPECT_EQ(TextOf(chunk.Get()), std::string(kText, sizeof kText - 1 - 2) + c.added);
}

// The same cases without a handler: what was one error record is now thrown as a message. A silent
// miss stays silent and gives a null field, so callers without a handler still have to check the
// result.
TEST_P(RyxAccessPath, WithoutAHandlerThrowsOnlyErrors) {
  const PathCase& c = GetParam();
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, kText);
  if (*c.key) {
    EXPECT_THROW(kvx_CUtilRyxAccessTree::AccessFieldVal(nullptr, {}, chunk.Get(), Str(c.path),
                                                        c.reportMissing, c.create),
                 kvx_CUtilMsg);
  } else {
    EXPECT_EQ(static_cast<bool>(kvx_CUtilRyxAccessTree::AccessFieldVal(
                  nullptr, {}, chunk.Get(), Str(c.path), c.reportMissing, c.create)),
              c.found);
  }
}

// "added" is what follows the last entry of material (whose closing "}\n" it then repeats).
INSTANTIATE_TEST_SUITE_P(
    Paths, RyxAccessPath,
    testing::Values(
        PathCase{"Hit", "name", false, false, true, "", "}\n"},
        PathCase{"HitNested", "material/tex/file", true, false, true, "", "}\n"},
        PathCase{"HitWithCreate", "material/color", false, true, true, "", "}\n"},
        PathCase{"MissSilently", "nope", false, false, false, "", "}\n"},
        PathCase{"MissOnTheWaySilently", "nope/x", false, false, false, "", "}\n"},
        PathCase{"MissReported", "material/nope", true, false, false, "missing", "}\n"},
        PathCase{"MissOnTheWayReported", "nope/x", true, false, false, "missing", "}\n"},
        PathCase{"CreateField", "material/new", false, true, true, "", "  new = ;\n}\n"},
        PathCase{"CreateChunksAndField", "material/a/b", true, true, true, "",
                 "  a {\n    b = ;\n  }\n}\n"},
        PathCase{"CreateAtTop", "top", false, true, true, "", "}\ntop = ;\n"},
        PathCase{"EndsAtChunk", "material", false, false, false, "wrong_kind", "}\n"},
        PathCase{"EndsAtChunkCreating", "material/tex", false, true, false, "wrong_kind", "}\n"},
        PathCase{"ThroughField", "size/x", false, false, false, "wrong_kind", "}\n"},
        PathCase{"ThroughFieldCreating", "name/x", true, true, false, "wrong_kind", "}\n"},
        PathCase{"Empty", "", false, true, false, "bad_path", "}\n"},
        PathCase{"LeadingSlash", "/name", false, false, false, "bad_path", "}\n"},
        PathCase{"TrailingSlash", "material/", false, true, false, "bad_path", "}\n"},
        PathCase{"DoubleSlash", "material//color", false, false, false, "bad_path", "}\n"},
        PathCase{"NoName", "material/1x", false, true, false, "bad_path", "}\n"},
        PathCase{"Blank", "name ", false, false, false, "bad_path", "}\n"}),
    kvx_CTestCaseName());

TEST(RyxAccess, NullChunkIsReported) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // Nothing can be created without a chunk to hold it, so this is an error even with create set
  // and reportMissing off.
  EXPECT_FALSE(kvx_CUtilRyxAccessTree::AccessFieldVal(handler.Get(), Str("i"), nullptr, Str("a/b"),
                                                      false, true));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxaccess.null_chunk");
  EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
}

// The first path names MaxDepth + 1 chunks before its field and is refused as a whole. The second
// names MaxDepth of them and fits, which shows that the field at the end does not count as a
// level.
TEST(RyxAccess, CreatingPastTheNestingLimitChangesNothing) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  std::string path;
  for (int i = 0; i < kvx_CUtilRyxChunk::MaxDepth; ++i) path += "c/";
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  EXPECT_FALSE(kvx_CUtilRyxAccessTree::AccessFieldVal(handler.Get(), {}, chunk.Get(),
                                                      Str(path + "c/f"), false, true));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxaccess.too_deep");
  // Not even the first c may be there, although it would have been within the limit.
  EXPECT_EQ(chunk->GetCount(), 0);
  // One level less fits.
  kvx_CUtilPtr<kvx_CUtilRyxField> field = kvx_CUtilRyxAccessTree::AccessFieldVal(
      handler.Get(), {}, chunk.Get(), Str(path + "f"), false, true);
  ASSERT_TRUE(field);
  EXPECT_EQ(chunk->CalcHeight(), kvx_CUtilRyxChunk::MaxDepth);
}

// Gives the chunk that holds the entry and the index in it, not the entry itself. For
// "material/tex" that is material, entry 2 at the top, and index 1, as color is 0.
TEST(RyxAccess, FindEntryFindsFieldsAndChunksWithoutReports) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, kText);
  kvx_CUtilRyxChunk* holder = nullptr;
  int index = -1;
  ASSERT_TRUE(kvx_CUtilRyxAccessTree::FindEntry(chunk.Get(), "material/tex", holder, index));
  EXPECT_EQ(holder, chunk->GetChunk(2));
  EXPECT_EQ(index, 1);
  // Malformed paths, missing names and a path that runs through a field all give plain false. The
  // function takes no handler, so a caller cannot tell these apart.
  for (const char* path : {"", "material/x", "name/x", "material//tex", "x"}) {
    EXPECT_FALSE(kvx_CUtilRyxAccessTree::FindEntry(chunk.Get(), path, holder, index)) << path;
  }
  EXPECT_FALSE(kvx_CUtilRyxAccessTree::FindEntry(nullptr, "name", holder, index));
}

// An empty string is still one string, while a field without values is not. Null gives false, so
// the result of FindField can be passed on unchecked.
TEST(RyxAccess, IsSingleStrOnlyForOneString) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(
      nullptr, {}, "one = \"a\"; empty = \"\"; two = \"a\", \"b\"; num = 1; none = ;");
  EXPECT_TRUE(kvx_CUtilRyxAccess::IsSingleStr(chunk->FindField("one")));
  EXPECT_TRUE(kvx_CUtilRyxAccess::IsSingleStr(chunk->FindField("empty")));
  EXPECT_FALSE(kvx_CUtilRyxAccess::IsSingleStr(chunk->FindField("two")));
  EXPECT_FALSE(kvx_CUtilRyxAccess::IsSingleStr(chunk->FindField("num")));
  EXPECT_FALSE(kvx_CUtilRyxAccess::IsSingleStr(chunk->FindField("none")));
  EXPECT_FALSE(kvx_CUtilRyxAccess::IsSingleStr(nullptr));
}

// A field of another shape gives the default and a warning, so the caller goes on with a usable
// value.
TEST(RyxAccess, GetStrGivesTheStringOrTheDefault) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, {}, "one = \"a\\x00b\"; two = \"a\", \"b\"; num = 1;");
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // The string has a NUL in the middle, so the expected value needs its length of 3; all three
  // bytes must come back.
  EXPECT_EQ(kvx_CUtilRyxAccess::GetStr(handler.Get(), chunk->FindField("one"), Str("d")),
            Str(std::string_view("a\0b", 3)));
  // A null field: the accessor that gave none has reported why.
  EXPECT_EQ(kvx_CUtilRyxAccess::GetStr(handler.Get(), nullptr, Str("d")), "d");
  EXPECT_TRUE(handler->GetRecords().empty());
  // Each name is asked for twice, but the calls without a handler leave no trace, so two records
  // follow and not four.
  for (const char* name : {"two", "num"}) {
    EXPECT_EQ(kvx_CUtilRyxAccess::GetStr(handler.Get(), chunk->FindField(name), Str("d")), "d");
    // A warning: without a handler nothing is thrown.
    EXPECT_EQ(kvx_CUtilRyxAccess::GetStr(nullptr, chunk->FindField(name), Str("d")), "d");
  }
  ASSERT_EQ(handler->GetRecords().size(), 2u);
  for (const kvx_CUtilMsgHandler::Record& record : handler->GetRecords()) {
    EXPECT_EQ(record.severity, kvx_UtilSeverityWarning);
    EXPECT_EQ(record.msg.GetCode(), "util/ryx/util_ryxaccess.not_single_str");
  }
  // The first record belongs to two, which holds "a" and "b". The count and the default given by
  // the caller are filled into the text.
  EXPECT_EQ(handler->GetRecords()[0].msg.CalcStdText(),
            "The field holds 2 items, not one string; \"d\" is used instead");
}

// Whatever the field held is replaced: two had a string and a number and ends with one string.
TEST(RyxAccess, SetStrMakesTheOneStringAndLeavesANullFieldAlone) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, {}, "two = \"a\", 2; one = \"x\";");
  // These bytes are not valid UTF-8 and include a NUL. They are stored as they are, and the text
  // form shows them as the escapes \xFF and \x00.
  kvx_CUtilRyxAccess::SetStr(chunk->FindField("two"), Str(std::string_view("\xFF\0z", 3)));
  kvx_CUtilRyxAccess::SetStr(chunk->FindField("one"), Str(""));
  kvx_CUtilRyxAccess::SetStr(nullptr, Str("ignored"));
  EXPECT_EQ(TextOf(chunk.Get()), "two = \"\\xFF\\x00z\";\none = \"\";\n");
  // The road of a caller that writes through a path: the field is made on the way.
  kvx_CUtilRyxAccess::SetStr(kvx_CUtilRyxAccessTree::AccessFieldVal(nullptr, {}, chunk.Get(),
                                                                    Str("sub/value"), false, true)
                                 .Get(),
                             Str("v"));
  // Looked up again with create off, so it must be the field made above. The temporary pointer
  // returned there is gone by now and the chunk alone keeps the field. Within one expression that
  // temporary lives long enough for its plain pointer to be passed on.
  EXPECT_EQ(kvx_CUtilRyxAccess::GetStr(nullptr,
                                       kvx_CUtilRyxAccessTree::AccessFieldVal(
                                           nullptr, {}, chunk.Get(), Str("sub/value"), false, false)
                                           .Get(),
                                       {}),
            "v");
}
}  // namespace
