// Messages (info items, filled standard text), handlers, the report-or-throw rule and the
// silent evaluator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "util/msg/util_msg.h"
#include "util/msg/util_msghandler.h"

namespace {
// Goes through a view that carries the length, so items with a NUL inside or at the start reach
// AddInfo whole. A plain char pointer would end at the first NUL.
kvx_CUtilStr Bytes(const std::string& bytes) {
  return kvx_CUtilStr(std::string_view(bytes));
}

// Drops the result of GetInfoFrom. A missing item leaves the buffer empty, so "" here means either
// an empty item or none at all; CopiesAreIndependent relies on the second meaning.
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

// Items are added in vector order, so items[n] becomes info item n. Item 0 plays the part of the
// context and [1] in stdText takes items[1], which is why tests that only care about placeholders
// start their lists with "" or "ctx".
kvx_CUtilMsg MsgWith(const char* stdText, const std::vector<std::string>& items) {
  kvx_CUtilMsg msg("test/msg.key", stdText);
  for (const std::string& item : items) msg.AddInfo(Bytes(item));
  return msg;
}

TEST(Msg, KeepsCodeAndText) {
  const kvx_CUtilMsg msg("util/cont/util_array.idx_out_of_range", "Index [4] is out of range.");
  EXPECT_EQ(msg.GetCode().GetView(), "util/cont/util_array.idx_out_of_range");
  EXPECT_EQ(msg.GetStdText().GetView(), "Index [4] is out of range.");
  EXPECT_TRUE(msg.GetInfo().IsEmpty());
  EXPECT_EQ(msg.GetInfoCount(), 0);
}

TEST(Msg, EveryInfoItemComesBackExactly) {
  // The two strings with NULs are built with an explicit length or count: "nul\0inside" is 3 + 1 +
  // 6 = 10 bytes, of which a char pointer constructor would keep 3.
  const std::vector<std::string> items = {
      "",
      "scene.ryx:3:7",
      "two words",
      " edges ",
      "say \"hi\"",
      "\"",
      "back\\slash",
      "line\nbreak\ttab\r",
      std::string("nul\0inside", 10),
      std::string(1, '\0'),
      "caf\xC3\xA9 \xF0\x9F\x98\x80",
      "\xFF\x80 not UTF-8",
      "[1] looks like a placeholder",
  };
  const kvx_CUtilMsg msg = MsgWith("", items);
  EXPECT_EQ(msg.GetInfoCount(), static_cast<int>(items.size()));
  // Copied with its full length, so the search for NUL below covers the whole text. The loop then
  // reads the items from c_str(), where just the terminator marks the end.
  const std::string info(msg.GetInfo().GetView());
  EXPECT_EQ(info.find('\0'), std::string::npos) << "the info text is a C string";
  for (int index = 0; index < static_cast<int>(items.size()); ++index) {
    kvx_CUtilStrBuf item;
    EXPECT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, info.c_str(), index)) << index;
    EXPECT_EQ(item.GetView(), items[index]) << "item " << index;
  }
}

// Three ways to have no item: an index outside the list (2 is one past the last of two items), an
// empty or null text, and a text whose item at that index has no quotes or no closing quote.
TEST(Msg, MissingItemGivesFalseAndAnEmptyBuffer) {
  const kvx_CUtilMsg msg = MsgWith("", {"ctx", "one"});
  const char* const texts[] = {msg.GetInfo().GetChars(),
                               msg.GetInfo().GetChars(),
                               msg.GetInfo().GetChars(),
                               "",
                               nullptr,
                               "\"ok\" bare",
                               "\"unterminated",
                               "plain"};
  // Paired with texts by position: the sixth case asks for item 1 of "\"ok\" bare", which is the
  // unquoted word. The loop counts by this array, so both must keep the same length.
  const int indexes[] = {2, 99, -1, 0, 0, 1, 0, 0};
  for (std::size_t c = 0; c < std::size(indexes); ++c) {
    kvx_CUtilStrBuf item;
    // Filled beforehand, so an empty buffer afterwards shows that the failing call cleared it
    // instead of leaving it alone.
    item.Set("stale");
    EXPECT_FALSE(kvx_CUtilMsg::GetInfoFrom(item, texts[c], indexes[c])) << "case " << c;
    EXPECT_EQ(item.GetLen(), 0u) << "case " << c;
  }
  // Items before a damaged one are still found.
  kvx_CUtilStrBuf item;
  EXPECT_TRUE(kvx_CUtilMsg::GetInfoFrom(item, "\"ok\" bare", 0));
  EXPECT_EQ(item.GetView(), "ok");
}

// Text is replaced in one pass from left to right. "[2][1][2]" with a and b gives "bab", so items
// may be used in any order and more than once. In "[[1]]" the outer brackets are plain text around
// a placeholder, giving "[a]". "[10]" is read as one number, and a number far above the item count
// stays as text.
TEST(Msg, CalcStdTextFillsPlaceholders) {
  const struct {
    const char* stdText;
    std::vector<std::string> items;
    const char* filled;
  } cases[] = {
      {"Index [1] of [2].", {"ctx", "5", "3"}, "Index 5 of 3."},
      {"[2][1][2]", {"", "a", "b"}, "bab"},
      // Items are inserted as they are and never searched again.
      {"[1] then [2]", {"", "[2]", "x"}, "[2] then x"},
      {"quoted \"[1]\"", {"", "a \"b\""}, "quoted \"a \"b\"\""},
      // A placeholder without an item stays.
      {"[1], [2], [3]", {"", "only"}, "only, [2], [3]"},
      {"[1]", {}, "[1]"},
      {"no items [1]", {"ctx"}, "no items [1]"},
      // Not placeholders.
      {"[] [x] [1 [-1] [", {"", "a"}, "[] [x] [1 [-1] ["},
      {"[[1]]", {"", "a"}, "[a]"},
      {"[10]", {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"[99999999999]", {"", "a"}, "[99999999999]"},
      {"", {"", "a"}, ""},
      {"no placeholder", {"", "a"}, "no placeholder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MsgWith(c.stdText, c.items).CalcStdText().GetView(), c.filled) << c.stdText;
  }
}

TEST(Msg, CopiesAreIndependent) {
  kvx_CUtilMsg original = MsgWith("[1]", {"", "a"});
  const kvx_CUtilMsg copy(original);
  // Added after the copy was taken. If both shared their info text, item 2 would turn up in the
  // copy as well.
  original.AddInfo("b");
  EXPECT_EQ(copy.GetInfoCount(), 2);
  EXPECT_EQ(InfoItem(copy, 2), "");
  EXPECT_EQ(InfoItem(original, 2), "b");
}

// The framework builds a new fixture for each test, so every test starts with a handler that has
// no records and one reference, the fixture's own.
class HandlerTest : public ::testing::Test {
 protected:
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler{new kvx_CUtilMsgHandler};
};

// The numbers themselves are checked because the tests pass plain integers as severities and the
// error rule is a comparison: 2 and 3 count as errors, 0 and 1 do not.
TEST_F(HandlerTest, SeveritiesAndWhatCountsAsError) {
  EXPECT_EQ(kvx_UtilSeverityInfo, 0);
  EXPECT_EQ(kvx_UtilSeverityWarning, 1);
  EXPECT_EQ(kvx_UtilSeverityError, 2);
  EXPECT_EQ(kvx_UtilSeverityFatal, 3);
  for (int severity = 0; severity <= 3; ++severity) {
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> fresh(new kvx_CUtilMsgHandler);
    // Made before the report, since an evaluator sees just what is reported during its life. A new
    // pair for each severity keeps the error of round 2 from answering for round 3.
    const kvx_CUtilSilentMsgEval eval(fresh.Get());
    fresh->Report(severity, MsgWith("text", {"ctx"}));
    EXPECT_EQ(eval.WasError(), severity >= 2) << "severity " << severity;
  }
}

// The messages passed in are temporaries, gone by the time the records are read, so a record has
// to hold its message itself.
TEST_F(HandlerTest, ReportRecordsInOrder) {
  handler->Report(1, kvx_CUtilMsg("a.one", "first"));
  handler->Report(3, kvx_CUtilMsg("a.two", "second"));
  const auto& records = handler->GetRecords();
  // Stops the test here on a wrong count, before the records are indexed.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].severity, 1);
  EXPECT_EQ(records[0].msg.GetCode().GetView(), "a.one");
  EXPECT_EQ(records[1].severity, 3);
  EXPECT_EQ(records[1].msg.GetStdText().GetView(), "second");
}

TEST_F(HandlerTest, ReportOrThrow) {
  for (int severity = 0; severity <= 3; ++severity) {
    SCOPED_TRACE("severity " + std::to_string(severity));
    const kvx_CUtilMsg msg = MsgWith("[1] failed", {"ctx", "step"});
    // One handler serves all four rounds and keeps its records, so each round compares with the
    // count before its own call.
    const std::size_t before = handler->GetRecords().size();
    EXPECT_NO_THROW(kvx_CUtilMsgHandler::ReportOrThrow(handler.Get(), severity, msg));
    ASSERT_EQ(handler->GetRecords().size(), before + 1) << "with a handler it is reported";
    EXPECT_EQ(handler->GetRecords().back().severity, severity);

    // Severities 0 and 1 must return without throwing and 2 and 3 must throw the message itself.
    // Its info items travel with it, so the catch block can still fill [1] with "step".
    bool thrown = false;
    try {
      kvx_CUtilMsgHandler::ReportOrThrow(nullptr, severity, msg);
    } catch (const kvx_CUtilMsg& caught) {
      thrown = true;
      EXPECT_EQ(caught.GetCode().GetView(), "test/msg.key");
      EXPECT_EQ(caught.CalcStdText().GetView(), "step failed");
    }
    EXPECT_EQ(thrown, severity >= 2) << "without a handler errors are thrown, the rest dropped";
  }
}

// The warning leaves the evaluator untouched, the first error is stored, and the fatal one after
// it does not replace it although it is more severe. The stored message keeps its info items, so
// the context of the first error is still there.
TEST_F(HandlerTest, EvaluatorKeepsTheFirstError) {
  const kvx_CUtilSilentMsgEval eval(handler.Get());
  EXPECT_FALSE(eval.WasError());
  handler->Report(1, kvx_CUtilMsg("w.arn", "warning"));
  EXPECT_FALSE(eval.WasError());
  handler->Report(2, MsgWith("first error", {"scene.ryx:3:7"}));
  handler->Report(3, kvx_CUtilMsg("later", "fatal"));
  EXPECT_TRUE(eval.WasError());
  EXPECT_EQ(eval.GetErrorMsg().GetStdText().GetView(), "first error");
  EXPECT_EQ(InfoItem(eval.GetErrorMsg(), 0), "scene.ryx:3:7");
  EXPECT_EQ(handler->GetRecords().size(), 3u) << "the evaluator hides nothing from the handler";
}

TEST_F(HandlerTest, EvaluatorsWatchOnlyForTheirLifetime) {
  // Several at once, ending in any order: each sees what was reported while it lived.
  auto outer = std::make_unique<kvx_CUtilSilentMsgEval>(handler.Get());
  auto middle = std::make_unique<kvx_CUtilSilentMsgEval>(handler.Get());
  handler->Report(2, kvx_CUtilMsg("e.one", "one"));
  auto inner = std::make_unique<kvx_CUtilSilentMsgEval>(handler.Get());
  // Ends before outer, which is older, and inner, which is younger, so the handler must be able to
  // drop an evaluator from between others and go on notifying the rest.
  middle.reset();
  handler->Report(2, kvx_CUtilMsg("e.two", "two"));
  // Saw both errors and keeps the first. The evaluator made after e.one knows just e.two.
  EXPECT_EQ(outer->GetErrorMsg().GetCode().GetView(), "e.one");
  EXPECT_EQ(inner->GetErrorMsg().GetCode().GetView(), "e.two");
  outer.reset();
  inner.reset();
  handler->Report(2, kvx_CUtilMsg("e.three", "three"));  // nobody left to notify
  EXPECT_EQ(handler->GetRecords().size(), 3u);
}

// An evaluator adds one reference for its lifetime, so its handler cannot go away under it, and
// gives it back at the end of the scope. A null handler is accepted and simply leaves it without
// an error.
TEST_F(HandlerTest, EvaluatorHoldsItsHandler) {
  EXPECT_EQ(handler->RefGetCount(), 1);
  {
    const kvx_CUtilSilentMsgEval eval(handler.Get());
    EXPECT_EQ(handler->RefGetCount(), 2);
  }
  EXPECT_EQ(handler->RefGetCount(), 1);
  const kvx_CUtilSilentMsgEval withoutHandler(nullptr);
  EXPECT_FALSE(withoutHandler.WasError());
}
}  // namespace
