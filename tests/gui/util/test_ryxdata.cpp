// String fields of a chunk by path.
#include <gtest/gtest.h>

#include <string>

#include "gui/util/gui_util_ryxdata.h"
#include "util/msg/util_msg.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"

namespace {

// Checks string access by slash-separated path against one small chunk that SetUp parses from
// text. Its entries cover the shapes a path can meet: one string, several strings, a number, no
// item, and nested sub-chunks. The tests call the accessors on that chunk and then look at what
// the message handler recorded. Records pile up in a handler, so a test that counts them puts in a
// new one before the call it measures. GoogleTest builds a new fixture for each test, so writes
// made by one test don't reach the next.
class RyxDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chunk = kvx_CUtilRyxWork::ReadText(nullptr, kvx_CUtilStr(),
                                       "name = \"plain\";\n"
                                       "two = \"a\", \"b\";\n"
                                       "number = 5;\n"
                                       "empty = ;\n"
                                       "material {\n"
                                       "  color = \"red\";\n"
                                       "  layer { id = \"\xe5\xb1\xa4\"; }\n"
                                       "}\n");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // chunk.
    ASSERT_TRUE(chunk);
    handler = new kvx_CUtilMsgHandler;
  }

  const std::vector<kvx_CUtilMsgHandler::Record>& Reports() const { return handler->GetRecords(); }
  // Takes item 0 of the message's info, which is where the path accessors' reports carry the
  // caller's info. The result is a std::string because a view into the local buffer would dangle
  // after the return.
  std::string ContextOf(const kvx_CUtilMsg& msg) const {
    kvx_CUtilStrBuf item;
    kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), 0);
    return std::string(item.GetView());
  }

  const kvx_CUtilStr info{"caller-info"};
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler;
};

struct PathCase {
  const char* path;
  bool hasStr;
  const char* str;     // what GetStr gives
  int reportSeverity;  // of the one report GetStr causes; -1: none
};

TEST_F(RyxDataTest, HasStrAndGetStrOverFieldsOfEveryShape) {
  const PathCase cases[] = {
      {"name", true, "plain", -1},
      {"material/color", true, "red", -1},
      {"material/layer/id", true, "\xe5\xb1\xa4", -1},
      {"two", false, "", kvx_UtilSeverityWarning},     // several strings
      {"number", false, "", kvx_UtilSeverityWarning},  // no string
      {"empty", false, "", kvx_UtilSeverityWarning},   // no item
      {"missing", false, "", -1},                      // silent: no report of missing entries
      {"material/missing", false, "", -1},
      {"material", false, "", kvx_UtilSeverityError},  // a sub-chunk is no field
      {"name/x", false, "", kvx_UtilSeverityError},    // a field on the way
      {"bad//path", false, "", kvx_UtilSeverityError},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    handler = new kvx_CUtilMsgHandler;
    EXPECT_EQ(kvx_CGuiUtilRyxData::HasStr(handler.Get(), info, chunk.Get(), kvx_CUtilStr(c.path)),
              c.hasStr);
    // Drops whatever HasStr reported, so that the count below belongs to GetStr alone.
    handler = new kvx_CUtilMsgHandler;
    EXPECT_EQ(kvx_CGuiUtilRyxData::GetStr(handler.Get(), info, chunk.Get(), kvx_CUtilStr(c.path)),
              c.str);
    if (c.reportSeverity < 0) {
      EXPECT_TRUE(Reports().empty());
    } else {
      // Must be fatal: with no record, the index on the next line would be out of range.
      ASSERT_EQ(Reports().size(), 1u);
      EXPECT_EQ(Reports()[0].severity, c.reportSeverity);
    }
  }
}

TEST_F(RyxDataTest, InfoGoesOnlyToThePathAccessorsReports) {
  // The path ends at a sub-chunk, so the lookup itself fails and its report carries the caller's
  // info.
  kvx_CGuiUtilRyxData::GetStr(handler.Get(), info, chunk.Get(), kvx_CUtilStr("material"));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(ContextOf(Reports()[0].msg), "caller-info");
  handler = new kvx_CUtilMsgHandler;
  // Here the lookup succeeds and the complaint is about the field's content. It comes from the
  // field access code below, which knows nothing of the caller's info.
  kvx_CGuiUtilRyxData::GetStr(handler.Get(), info, chunk.Get(), kvx_CUtilStr("two"));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].msg.GetCode(), "util/ryx/util_ryxaccess.not_single_str");
  EXPECT_EQ(Reports()[0].msg.GetInfo().GetView().find("caller-info"), std::string::npos);
}

TEST_F(RyxDataTest, WithoutAHandlerErrorsAreThrownAndWarningsDropped) {
  EXPECT_THROW(kvx_CGuiUtilRyxData::HasStr(nullptr, info, chunk.Get(), kvx_CUtilStr("material")),
               kvx_CUtilMsg);
  // A null chunk counts as an error, unlike a missing entry, which is silent.
  EXPECT_THROW(kvx_CGuiUtilRyxData::GetStr(nullptr, info, nullptr, kvx_CUtilStr("name")),
               kvx_CUtilMsg);
  // Several strings are worth a warning, so without a handler the call still returns its fallback,
  // the empty string.
  EXPECT_EQ(kvx_CGuiUtilRyxData::GetStr(nullptr, info, chunk.Get(), kvx_CUtilStr("two")), "");
  EXPECT_FALSE(kvx_CGuiUtilRyxData::HasStr(nullptr, info, chunk.Get(), kvx_CUtilStr("missing")));
}

TEST_F(RyxDataTest, SetStrReplacesMakesAndEmptiesFields) {
  struct SetCase {
    const char* path;
    const char* value;
  };
  const SetCase cases[] = {
      {"name", "other"},  // one string replaced
      {"two", "one"},     // several items become one string
      {"number", "no longer a number"},
      {"empty", "filled"},
      {"material/color", ""},                       // the empty string is a string too
      {"fresh", "made"},                            // a missing field is made
      {"new_sub/deeper/leaf", "\xf0\x9f\x8c\xb3"},  // with the sub-chunks on its way
  };
  // The cases run on the same chunk and handler without a reset, so the check for no reports after
  // the loop covers all of them together.
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.path);
    const kvx_CUtilStr path(c.path);
    kvx_CGuiUtilRyxData::SetStr(handler.Get(), info, chunk.Get(), path, kvx_CUtilStr(c.value));
    // GetStr gives "" for a missing field too, so for the case that stores "" this line is what
    // proves that a string is there.
    EXPECT_TRUE(kvx_CGuiUtilRyxData::HasStr(handler.Get(), info, chunk.Get(), path));
    EXPECT_EQ(kvx_CGuiUtilRyxData::GetStr(handler.Get(), info, chunk.Get(), path), c.value);
  }
  EXPECT_TRUE(Reports().empty());
  ASSERT_NE(chunk->FindChunk("new_sub"), nullptr);
  EXPECT_NE(chunk->FindChunk("new_sub")->FindChunk("deeper"), nullptr);
}

TEST_F(RyxDataTest, SetStrWhereNoFieldCanBeIsReportedAndChangesNothing) {
  // A copy, not a second pointer to the chunk: a wrong change would otherwise show up on both
  // sides of the comparison.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = chunk->CalcCopy();
  for (const char* path : {"material", "name/x", "bad//path", ""}) {
    SCOPED_TRACE(path);
    handler = new kvx_CUtilMsgHandler;
    kvx_CGuiUtilRyxData::SetStr(handler.Get(), info, chunk.Get(), kvx_CUtilStr(path),
                                kvx_CUtilStr("v"));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].severity, kvx_UtilSeverityError);
    EXPECT_EQ(ContextOf(Reports()[0].msg), "caller-info");
    EXPECT_TRUE(chunk->IsEqual(*before));
  }
  handler = new kvx_CUtilMsgHandler;
  // With a handler a null chunk gives one report and no exception; the call after it shows the
  // same kind of error thrown when there is no handler.
  kvx_CGuiUtilRyxData::SetStr(handler.Get(), info, nullptr, kvx_CUtilStr("a"), kvx_CUtilStr("v"));
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_THROW(kvx_CGuiUtilRyxData::SetStr(nullptr, info, chunk.Get(), kvx_CUtilStr("material"),
                                           kvx_CUtilStr("v")),
               kvx_CUtilMsg);
}

TEST_F(RyxDataTest, KeepsNoReferenceToTheField) {
  kvx_CUtilRyxField* field = chunk->FindField("name");
  ASSERT_NE(field, nullptr);
  // Taken before the calls and compared afterwards, so a reference that one of the accessors
  // failed to release would show as a higher count. The plain pointer is read again after SetStr,
  // so the check relies on SetStr changing the existing field in place.
  const int refs = field->RefGetCount();
  const kvx_CUtilStr path("name");
  kvx_CGuiUtilRyxData::HasStr(handler.Get(), info, chunk.Get(), path);
  kvx_CGuiUtilRyxData::GetStr(handler.Get(), info, chunk.Get(), path);
  kvx_CGuiUtilRyxData::SetStr(handler.Get(), info, chunk.Get(), path, kvx_CUtilStr("x"));
  EXPECT_EQ(field->RefGetCount(), refs);
}

}  // namespace
