// Chunks and fields: reading and building entries, the checks that keep a chunk writable as
// text, editing, copies, equality, and memory through the hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/cont/util_array.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"

namespace {
kvx_CUtilStr Str(std::string_view text) {
  return kvx_CUtilStr(text);
}

// A handler with its records for one group of calls. Records add up, so a test that wants the code
// of a single call makes a new one for each attempt.
struct Reports {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler{new kvx_CUtilMsgHandler};
  kvx_CUtilMsgHandler* Get() const { return handler.Get(); }
  std::size_t Count() const { return handler->GetRecords().size(); }
  // The code of the one report there is.
  std::string OnlyCode(int severity = kvx_UtilSeverityError) const {
    // Returns a description in place of a code, so that a comparison with the expected code fails
    // and shows what was found instead.
    if (Count() != 1) return "reports: " + std::to_string(Count());
    const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
    if (record.severity != severity) return "severity " + std::to_string(record.severity);
    return std::string(record.msg.GetCode().GetView());
  }
};

kvx_CUtilPtr<kvx_CUtilRyxChunk> Read(const char* text) {
  return kvx_CUtilRyxWork::ReadText(nullptr, Str("t"), text);
}

// The writer has one fixed layout, two spaces for each level and one entry to a line, so tests can
// compare a whole tree as one string.
std::string TextOf(const kvx_CUtilRyxChunk* chunk) {
  return std::string(kvx_CUtilRyxWork::CalcText(chunk).GetView());
}

TEST(RyxField, HoldsItemsOfEachKindInOrder) {
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  // The length is given because a plain literal would end at the zero byte and store one
  // character.
  field->AppendStr(std::string_view("a\0b", 3));
  field->AppendInt(std::numeric_limits<std::int64_t>::min());
  field->AppendReal(-0.5);
  field->AppendStr("");
  ASSERT_EQ(field->GetCount(), 4);
  EXPECT_EQ(field->GetKind(0), kvx_UtilRyxItemStr);
  EXPECT_EQ(field->GetStrView(0), std::string_view("a\0b", 3));
  EXPECT_EQ(field->GetStr(0).GetLen(), 3u);
  EXPECT_EQ(field->GetInt(1), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(field->GetReal(2), -0.5);
  EXPECT_EQ(field->GetStrView(3), "");
  // The first item is a string, but a single string means that it is the one item there is.
  EXPECT_FALSE(field->IsSingleStr());
}

TEST(RyxField, WrongKindAndIndexThrow) {
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  field->AppendInt(1);
  // A wrong kind and a wrong index throw different types: the item exists here but is an int,
  // while index 1 below is one past the end.
  EXPECT_THROW(field->GetStrView(0), kvx_CUtilMsg);
  EXPECT_THROW(field->GetReal(0), kvx_CUtilMsg);
  EXPECT_THROW(field->GetKind(1), kvx_CUtilArrayOutOfRange);
  EXPECT_THROW(field->GetInt(-1), kvx_CUtilArrayOutOfRange);
  // EXPECT_THROW checks the type alone; catching the message here lets its code be compared.
  try {
    field->GetStr(0);
  } catch (const kvx_CUtilMsg& msg) {
    EXPECT_EQ(msg.GetCode(), "util/ryx/util_ryxfield.wrong_kind");
  }
}

TEST(RyxField, GrowsKeepingEveryStringAlsoWhenAppendingItsOwnItems) {
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  std::vector<std::string> expected{"seed"};
  field->AppendStr("seed");
  for (int i = 0; i < 100; ++i) {
    // A view of the field's own bytes, taken while the block grows under it.
    const int from = static_cast<int>(expected.size()) - 1;
    expected.push_back(expected[from]);
    field->AppendStr(field->GetStrView(from));
    // The lengths run from 1 to 100 bytes, so the block has to grow at many different fill levels.
    // At the end there are 1 + 2 * 100 = 201 items.
    expected.push_back(std::string(i, 'x') + "y");
    field->AppendStr(expected.back());
  }
  // The count has to match before the loop, which indexes both lists with it.
  ASSERT_EQ(field->GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < field->GetCount(); ++i) EXPECT_EQ(field->GetStrView(i), expected[i]) << i;
}

TEST(RyxField, AReadFieldGrowsIntoABlockOfItsOwnKeepingItsItems) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = Read("f = \"a\\x00b\", -7, \"\", 2.5, \"plain\";");
  kvx_CUtilRyxField* field = chunk->GetField(0);
  // Its own string, while it moves out of the tree's memory, then items of every kind.
  field->AppendStr(field->GetStrView(4));
  field->AppendInt(8);
  field->AppendReal(-0.0);
  // Long enough to need more room again after the field has its own block, so the items are moved
  // once more.
  field->AppendStr(std::string(300, 'z'));
  ASSERT_EQ(field->GetCount(), 9);
  EXPECT_EQ(field->GetStrView(0), std::string_view("a\0b", 3));
  EXPECT_EQ(field->GetInt(1), -7);
  EXPECT_EQ(field->GetStrView(2), "");
  EXPECT_EQ(field->GetReal(3), 2.5);
  EXPECT_EQ(field->GetStrView(4), "plain");
  EXPECT_EQ(field->GetStrView(5), "plain");
  EXPECT_EQ(field->GetInt(6), 8);
  // The sign is asked for because -0.0 == 0.0 holds and a comparison would not see it lost.
  EXPECT_TRUE(std::signbit(field->GetReal(7)));
  EXPECT_EQ(field->GetStrView(8), std::string(300, 'z'));
  EXPECT_TRUE(field->CalcCopy()->IsEqual(*field));
  // The tree writes the grown field in its old place, so the entry follows the field to its new
  // block.
  EXPECT_EQ(TextOf(chunk.Get()),
            "f = \"a\\x00b\", -7, \"\", 2.5, \"plain\", \"plain\", 8, -0.0, \"" +
                std::string(300, 'z') + "\";\n");
}

// Readers make a field without items only when it is asked for; until then it behaves as an
// empty field everywhere: equality, copies and both written forms.
TEST(RyxField, AnEmptyReadFieldIsMadeWhenFirstAskedFor) {
  // The reference for both readers: its fields are made by AddField, so the comparisons below set
  // made fields against unmade ones, in both directions.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> built(new kvx_CUtilRyxChunk);
  built->AddField(nullptr, {}, Str("a"));
  built->AddChunk(nullptr, {}, Str("c"))->AddField(nullptr, {}, Str("e"));
  std::string binary;
  kvx_CUtilRyxWork::WriteBinary(binary, built.Get());
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> fromText = Read("a = ;\nc {\n  e = ;\n}\n");
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> fromBinary =
      kvx_CUtilRyxWork::ReadBinary(nullptr, {}, binary);
  for (const kvx_CUtilRyxChunk* read : {fromText.Get(), fromBinary.Get()}) {
    ASSERT_TRUE(read);
    // Copied before any field is asked for, so that the copy is taken from entries still unmade.
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> copy = read->CalcCopy();
    EXPECT_TRUE(read->IsEqual(*built));
    EXPECT_TRUE(built->IsEqual(*read));
    EXPECT_TRUE(copy->IsEqual(*read));
    EXPECT_EQ(TextOf(read), "a = ;\nc {\n  e = ;\n}\n");
    std::string again;
    kvx_CUtilRyxWork::WriteBinary(again, read);
    EXPECT_EQ(again, binary);
    // Asked for, it is one field from then on, which the written forms follow.
    kvx_CUtilRyxField* field = read->GetField(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetCount(), 0);
    EXPECT_EQ(read->FindField("a"), field);
    EXPECT_EQ(read->GetField(0), field);
    // Original and copy each make their own field, so the item appended next must not show in the
    // copy.
    EXPECT_NE(copy->GetField(0), field);
    field->AppendInt(5);
    EXPECT_EQ(TextOf(read), "a = 5;\nc {\n  e = ;\n}\n");
    EXPECT_FALSE(read->IsEqual(*built));
    EXPECT_TRUE(copy->IsEqual(*built)) << "the copy has a field of its own";
    // The empty field in c is a separate one, untouched by the item given to a.
    EXPECT_EQ(read->GetChunk(1)->GetField(0)->GetCount(), 0);
  }
}

TEST(RyxField, MakingAnEmptyReadFieldThrowsOnlyForMemoryAndKeepsTheEntry) {
  // Read before the hooks are set, so the allocations of reading are not among those that are made
  // to fail.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = Read("a = ;");
  kvx_CTestAllocHooks hooks;
  kvx_CUtilRyxField* field = nullptr;
  // The 1 is the one allocation that making the field takes. After it fails the entry must still
  // be written as an empty field, and a later call must succeed.
  EXPECT_EQ(kvx_TestEachAllocFailure(
                hooks, [&] { field = chunk->GetField(0); },
                [&] { EXPECT_EQ(TextOf(chunk.Get()), "a = ;\n"); }),
            1);
  ASSERT_TRUE(field);
  EXPECT_EQ(chunk->GetField(0), field);
}

// Readers leave a sub-chunk of a few entries unmade (folded) when the last one of its name at
// its depth was small too and it holds no made one, and an empty one likewise; until asked for
// it behaves as a chunk everywhere, and once asked for it is one chunk in its place in the tree,
// keeping the places read. The text has every case: t0 is the first of its depth (made at once),
// s holds a made one (the first of its depth), e is empty, f and the in inside it are folded, g
// ends larger than guessed, and h, after g, is made at once with its large one made at its end.
constexpr const char* kSmallChunks =
    "t0 {\n  x = 0;\n}\n"
    "s {\n  v = \"x\";\n  in {\n    w = 2;\n  }\n}\n"
    "e {}\n"
    "f {\n  v = \"y\";\n  in {\n    w = 3;\n  }\n}\n"
    "g {\n  a = 1;\n  b = 2;\n  c = 3;\n  d = 4;\n  u = 5;\n}\n"
    "h {\n  large {\n    p = 1;\n    q = 2;\n    r = 3;\n    t = 4;\n    u = 5;\n  }\n}\n";

// The chunk of kSmallChunks, built through the interface.
kvx_CUtilPtr<kvx_CUtilRyxChunk> BuildSmallChunks() {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> built(new kvx_CUtilRyxChunk);
  // Gives the named fields consecutive ints from first: for g, five names from 1 give a = 1 up to
  // u = 5.
  const auto addInts = [](kvx_CUtilRyxChunk* chunk, std::initializer_list<const char*> names,
                          int first) {
    for (const char* name : names) chunk->AddField(nullptr, {}, Str(name))->AppendInt(first++);
  };
  addInts(built->AddChunk(nullptr, {}, Str("t0")), {"x"}, 0);
  // Both the int of w and the choice of the string of v: s gets 2 and "x", then the value rises
  // and f gets 3 and "y". The empty e is skipped without raising it.
  int value = 2;
  for (const char* name : {"s", "e", "f"}) {
    kvx_CUtilRyxChunk* chunk = built->AddChunk(nullptr, {}, Str(name));
    if (std::string_view(name) == "e") continue;
    chunk->AddField(nullptr, {}, Str("v"))->AppendStr(value == 2 ? "x" : "y");
    addInts(chunk->AddChunk(nullptr, {}, Str("in")), {"w"}, value++);
  }
  addInts(built->AddChunk(nullptr, {}, Str("g")), {"a", "b", "c", "d", "u"}, 1);
  addInts(built->AddChunk(nullptr, {}, Str("h"))->AddChunk(nullptr, {}, Str("large")),
          {"p", "q", "r", "t", "u"}, 1);
  return built;
}

TEST(RyxChunk, ASmallReadSubChunkIsMadeWhenFirstAskedFor) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> built = BuildSmallChunks();
  std::string binary;
  kvx_CUtilRyxWork::WriteBinary(binary, built.Get());
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> fromText = Read(kSmallChunks);
  // The context is given here too, but binary data has no lines, so the checks of places below are
  // left to the chunk read from text.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> fromBinary =
      kvx_CUtilRyxWork::ReadBinary(nullptr, Str("t"), binary);
  for (kvx_CUtilRyxChunk* read : {fromText.Get(), fromBinary.Get()}) {
    ASSERT_TRUE(read);
    const bool fromTextRead = read == fromText.Get();
    // Unmade: equality both ways, copies, height and both written forms.
    EXPECT_TRUE(read->IsEqual(*built));
    EXPECT_TRUE(built->IsEqual(*read));
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> other = BuildSmallChunks();
    // Turns the int 3 into the string "3", two levels down in a folded chunk. The difference is in
    // kind alone, so equality has to look at the items inside without taking the chunk as equal by
    // its names.
    other->FindChunk("f")->FindChunk("in")->GetField(0)->SetSingleStr("3");
    EXPECT_FALSE(read->IsEqual(*other));
    EXPECT_FALSE(other->IsEqual(*read));
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> copy = read->CalcCopy();
    EXPECT_TRUE(copy->IsEqual(*built));
    // The longest ways down are s or f to in, and h to large: two levels below the root.
    EXPECT_EQ(read->CalcHeight(), 2);
    EXPECT_EQ(TextOf(read), kSmallChunks);
    std::string again;
    kvx_CUtilRyxWork::WriteBinary(again, read);
    EXPECT_EQ(again, binary);
    if (fromTextRead) {
      EXPECT_EQ(copy->FindChunk("f")->FindChunk("in")->CalcInfo(0), "t:14:5");
    }

    // Asked for: one chunk from then on, under its holder, at its depth, its places kept.
    struct Case {
      const char* holder;  // empty for the root
      const char* name;
      int count;
      const char* firstPlace;  // of its first entry, read from the text
    };
    // Each holder stands before its own sub-chunk, so the second is looked up in a chunk that has
    // just been made.
    const Case cases[] = {
        {"", "t0", 1, "t:2:3"}, {"", "s", 2, "t:5:3"},  {"s", "in", 1, "t:7:5"},
        {"", "e", 0, ""},       {"", "f", 2, "t:12:3"}, {"f", "in", 1, "t:14:5"},
        {"", "g", 5, "t:18:3"}, {"", "h", 1, "t:25:3"}, {"h", "large", 5, "t:26:5"},
    };
    for (const Case& c : cases) {
      kvx_CUtilRyxChunk* holder = *c.holder ? read->FindChunk(c.holder) : read;
      ASSERT_TRUE(holder) << c.holder;
      kvx_CUtilRyxChunk* chunk = holder->FindChunk(c.name);
      ASSERT_TRUE(chunk) << c.name;
      // Lookup by name and by index must give the same object; a second request must not make a
      // second chunk.
      EXPECT_EQ(holder->GetChunk(holder->FindIndex(c.name)), chunk) << c.name;
      EXPECT_EQ(chunk->GetParent(), holder) << c.name;
      EXPECT_EQ(chunk->CalcDepth(), *c.holder ? 2 : 1) << c.name;
      ASSERT_EQ(chunk->GetCount(), c.count) << c.name;
      // The empty e has no first entry whose place could be asked for.
      if (fromTextRead && c.count) {
        EXPECT_EQ(chunk->CalcInfo(0), c.firstPlace) << c.name;
      }
    }
    // Making every chunk in the tree changes nothing in what it holds.
    EXPECT_TRUE(read->IsEqual(*built));

    // Made, it is edited as any other chunk.
    kvx_CUtilRyxChunk* in = read->FindChunk("f")->FindChunk("in");
    in->AddField(nullptr, {}, Str("z"))->AppendInt(9);
    read->FindChunk("e")->AddChunk(nullptr, {}, Str("sub"));
    EXPECT_FALSE(read->IsEqual(*built));
    EXPECT_NE(TextOf(read).find("    w = 3;\n    z = 9;\n"), std::string::npos);
    EXPECT_NE(TextOf(read).find("e {\n  sub {}\n}\n"), std::string::npos);
  }
  // Kept, it outlives its tree, the tree's memory with it.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> kept(Read(kSmallChunks)->FindChunk("f")->FindChunk("in"));
  EXPECT_EQ(kept->GetParent(), nullptr);
  EXPECT_EQ(kept->CalcInfo(0), "t:14:5");
  EXPECT_EQ(kept->GetField(0)->GetInt(0), 3);
}

// Removing, copying or renaming an unmade sub-chunk needs it made no more than reading does.
TEST(RyxChunk, UnmadeSubChunksAreEditedWithoutLeaks) {
  // Set before the tree is read, and the block below ends before the count is taken, so every
  // block the tree and the copy take has to be back by then.
  kvx_CTestAllocHooks hooks;
  {
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> read = Read(kSmallChunks);
    ASSERT_TRUE(read);
    // Index 3, after t0, s and e. It stays right until the first removal; the later steps look
    // their entries up by name.
    const int f = read->FindIndex("f");
    kvx_CUtilPtr<kvx_CUtilRyxChunk> other(new kvx_CUtilRyxChunk);
    // The source is still unmade at this point: neither it nor the in inside it has been asked
    // for.
    ASSERT_TRUE(other->InsertCopy(nullptr, {}, 0, Str("copied"), *read, f));
    EXPECT_EQ(other->GetChunk(0)->GetParent(), other.Get());
    EXPECT_EQ(other->GetChunk(0)->CalcInfo(0), "t:12:3");
    EXPECT_EQ(TextOf(other.Get()), "copied {\n  v = \"y\";\n  in {\n    w = 3;\n  }\n}\n");
    ASSERT_TRUE(read->Rename(nullptr, {}, f, Str("renamed")));
    EXPECT_EQ(read->FindChunk("renamed")->GetField(0)->GetStrView(0), "y");
    // Neither s nor e has been asked for, so these remove a sub-chunk that was made while reading
    // and an empty one that was not.
    read->Remove(read->FindIndex("s"));
    read->Remove(read->FindIndex("e"));
    // Takes out the large one and leaves h as an empty chunk, so h still counts as an entry.
    read->FindChunk("h")->Remove(0);
    // Six entries less s and e.
    EXPECT_EQ(read->GetCount(), 4);
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // text begins so. The renamed f has moved up to second place.
    EXPECT_EQ(TextOf(read.Get()).rfind("t0 {\n  x = 0;\n}\nrenamed {\n  v = \"y\";\n", 0), 0u);
    read->Clear();
  }
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
}

// An empty one is made through the hooks (a folded one in the tree's arena, which has room).
TEST(RyxChunk, MakingAnUnmadeSubChunkThrowsOnlyForMemoryAndKeepsTheEntry) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> read = Read(kSmallChunks);
  ASSERT_TRUE(read);
  const int index = read->FindIndex("e");
  kvx_CTestAllocHooks hooks;
  kvx_CUtilRyxChunk* made = nullptr;
  // One allocation again, that of the empty chunk. The check after the failure writes the whole
  // tree, so a half-made entry would show in the text.
  EXPECT_EQ(kvx_TestEachAllocFailure(
                hooks, [&] { made = read->GetChunk(index); },
                [&] { EXPECT_EQ(TextOf(read.Get()), kSmallChunks); }),
            1);
  ASSERT_TRUE(made);
  EXPECT_EQ(read->GetChunk(index), made);
  EXPECT_EQ(made->GetParent(), read.Get());
}

TEST(RyxField, SetSingleStrReplacesEverything) {
  // A field just read has its items in the tree's memory, so the first replacement works on a
  // block that is not its own.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = Read("f = \"one\", 2, 3.0;");
  kvx_CUtilRyxField* field = chunk->GetField(0);
  field->SetSingleStr("new");
  EXPECT_TRUE(field->IsSingleStr());
  EXPECT_EQ(field->GetStrView(0), "new");
  // Its own value, and longer and shorter ones, in a block of its own now.
  field->SetSingleStr(field->GetStrView(0));
  EXPECT_EQ(field->GetStrView(0), "new");
  field->SetSingleStr(std::string(1000, 'x'));
  EXPECT_EQ(field->GetStrView(0).size(), 1000u);
  // The new value is a view of the last ten bytes of the old one, 990 to 999, in the very block
  // that is being replaced. It has to be carried over before those bytes are overwritten or freed.
  field->SetSingleStr(field->GetStrView(0).substr(990));
  EXPECT_EQ(field->GetStrView(0), "xxxxxxxxxx");
  field->Clear();
  EXPECT_EQ(field->GetCount(), 0);
}

TEST(RyxField, EqualityComparesKindsAndValuesRealsByBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Makes a new field and lets the given function fill it, so that each comparison below differs
  // from base in one thing.
  auto make = [](auto fill) {
    kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
    fill(*field);
    return field;
  };
  auto base = make([](kvx_CUtilRyxField& f) { f.AppendStr("a"), f.AppendInt(1); });
  EXPECT_TRUE(base->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendStr("a"), f.AppendInt(1); })));
  // The number is 1 in both, but an int and a real of the same value are not equal.
  EXPECT_FALSE(
      base->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendStr("a"), f.AppendReal(1); })));
  EXPECT_FALSE(
      base->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendStr("b"), f.AppendInt(1); })));
  EXPECT_FALSE(
      base->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendInt(1), f.AppendStr("a"); })));
  EXPECT_FALSE(base->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendStr("a"); })));
  auto withNan = make([nan](kvx_CUtilRyxField& f) { f.AppendReal(nan); });
  // Two nans are equal here even with opposite signs, while 0.0 and -0.0 below are not: the
  // reverse of == in both cases.
  EXPECT_TRUE(withNan->IsEqual(*make([nan](kvx_CUtilRyxField& f) { f.AppendReal(-nan); })));
  EXPECT_FALSE(make([](kvx_CUtilRyxField& f) {
                 f.AppendReal(0.0);
               })->IsEqual(*make([](kvx_CUtilRyxField& f) { f.AppendReal(-0.0); })));
  auto copy = base->CalcCopy();
  EXPECT_TRUE(copy->IsEqual(*base));
  // Added to the copy alone; the source must still have its two items.
  copy->AppendInt(2);
  EXPECT_EQ(base->GetCount(), 2);
}

TEST(RyxChunk, EntriesInOrderWithKindsAndLookups) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  // This pointer is compared again after the next entry is added: entries may move as a chunk
  // grows, but the fields they point to stay where they are.
  kvx_CUtilRyxField* field = chunk->AddField(nullptr, {}, Str("f"));
  kvx_CUtilRyxChunk* sub = chunk->AddChunk(nullptr, {}, Str("sub"));
  ASSERT_TRUE(field && sub);
  ASSERT_EQ(chunk->GetCount(), 2);
  EXPECT_EQ(chunk->GetName(0), "f");
  EXPECT_FALSE(chunk->IsChunk(0));
  EXPECT_TRUE(chunk->IsChunk(1));
  EXPECT_EQ(chunk->GetField(0), field);
  // Asking for the wrong kind of entry gives null, by index and by name alike. An index outside
  // the chunk throws instead, as the last lines check.
  EXPECT_EQ(chunk->GetChunk(0), nullptr);
  EXPECT_EQ(chunk->GetChunk(1), sub);
  EXPECT_EQ(chunk->GetField(1), nullptr);
  EXPECT_EQ(chunk->FindIndex("sub"), 1);
  EXPECT_EQ(chunk->FindIndex("none"), -1);
  EXPECT_EQ(chunk->FindField("f"), field);
  EXPECT_EQ(chunk->FindField("sub"), nullptr);
  EXPECT_EQ(chunk->FindChunk("sub"), sub);
  EXPECT_EQ(sub->GetParent(), chunk.Get());
  EXPECT_EQ(sub->CalcDepth(), 1);
  EXPECT_EQ(chunk->CalcHeight(), 1);
  // Made through the interface: no place.
  EXPECT_EQ(chunk->CalcInfo(0), "");
  EXPECT_EQ(chunk->GetLine(1), 0);
  EXPECT_THROW(chunk->GetName(2), kvx_CUtilArrayOutOfRange);
  EXPECT_THROW(chunk->IsChunk(-1), kvx_CUtilArrayOutOfRange);
}

TEST(RyxChunk, NamesOutsideTheSyntaxAreRefused) {
  // The cases cover an empty name, a leading digit, signs that are not allowed, a letter outside
  // ASCII and a line end after a valid name, which a check that stops too early would let through.
  for (const char* name : {"", "1a", "a-b", "a b", "a/b", "\xC3\xA9", "a.b", "a\n"}) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
    Reports reports;
    EXPECT_EQ(chunk->AddField(reports.Get(), Str("ctx"), Str(name)), nullptr) << name;
    EXPECT_EQ(chunk->AddChunk(reports.Get(), Str("ctx"), Str(name)), nullptr) << name;
    EXPECT_EQ(chunk->GetCount(), 0);
    // One report from each of the two calls; a refused name leaves no entry and gives no second
    // report.
    ASSERT_EQ(reports.Count(), 2u);
    EXPECT_EQ(reports.handler->GetRecords()[0].msg.GetCode(), "util/ryx/util_ryxchunk.bad_name");
    EXPECT_EQ(reports.handler->GetRecords()[1].severity, kvx_UtilSeverityError);
    // Without a handler the error is thrown.
    EXPECT_THROW(chunk->AddField(nullptr, {}, Str(name)), kvx_CUtilMsg);
  }
  for (const char* name :
       {"a", "_", "A_9", "_0", "abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
    // Digits are allowed anywhere but at the start, an underscore also there, and the long name
    // shows both alphabets in full.
    EXPECT_TRUE(kvx_CUtilRyxChunk::IsName(name)) << name;
  }
}

TEST(RyxChunk, DuplicateNamesAreRefused) {
  // Field a at index 0 and sub-chunk b at index 1. The attempts cross the kinds, since fields and
  // sub-chunks share one set of names.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  chunk->AddField(nullptr, {}, Str("a"));
  chunk->AddChunk(nullptr, {}, Str("b"));
  struct Attempt {
    const char* what;
    // The calls return either a pointer or a bool; the bool result turns both into whether the
    // edit was done.
    std::function<bool(kvx_CUtilMsgHandler*)> run;
  };
  kvx_CUtilPtr<kvx_CUtilRyxField> loose(new kvx_CUtilRyxField);
  const Attempt attempts[] = {
      {"AddField", [&](kvx_CUtilMsgHandler* h) { return chunk->AddField(h, {}, Str("b")); }},
      {"AddChunk", [&](kvx_CUtilMsgHandler* h) { return chunk->AddChunk(h, {}, Str("a")); }},
      {"InsertField",
       [&](kvx_CUtilMsgHandler* h) { return chunk->InsertField(h, {}, 0, Str("a"), loose.Get()); }},
      {"InsertCopy",
       [&](kvx_CUtilMsgHandler* h) { return chunk->InsertCopy(h, {}, 2, Str("b"), *chunk, 1); }},
      {"Rename", [&](kvx_CUtilMsgHandler* h) { return chunk->Rename(h, {}, 0, Str("b")); }},
  };
  for (const Attempt& attempt : attempts) {
    Reports reports;
    EXPECT_FALSE(attempt.run(reports.Get())) << attempt.what;
    EXPECT_EQ(reports.OnlyCode(), "util/ryx/util_ryxchunk.duplicate_name") << attempt.what;
  }
  // After five refusals the chunk is as it was, with no entry added, moved or renamed.
  EXPECT_EQ(TextOf(chunk.Get()), "a = ;\nb {}\n");
  // An entry does not clash with itself, so giving it the name it already has succeeds.
  EXPECT_TRUE(chunk->Rename(nullptr, {}, 0, Str("a")));
  EXPECT_TRUE(chunk->Rename(nullptr, {}, 0, Str("c")));
  EXPECT_EQ(TextOf(chunk.Get()), "c = ;\nb {}\n");
}

// Makes the given number of chunks below the root, each inside the one before: Chain(2) is a root,
// a c and a c inside that. Chain(0) is an empty root.
kvx_CUtilPtr<kvx_CUtilRyxChunk> Chain(int height) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> root(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxChunk* at = root.Get();
  for (int i = 0; i < height; ++i) at = at->AddChunk(nullptr, {}, Str("c"));
  return root;
}

TEST(RyxChunk, NestingPastTheLimitIsRefused) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> root = Chain(kvx_CUtilRyxChunk::MaxDepth);
  ASSERT_EQ(root->CalcHeight(), kvx_CUtilRyxChunk::MaxDepth);
  kvx_CUtilRyxChunk* deepest = root.Get();
  while (deepest->GetCount()) deepest = deepest->GetChunk(0);
  EXPECT_EQ(deepest->CalcDepth(), kvx_CUtilRyxChunk::MaxDepth);
  // The limit counts chunks, so the deepest one may still hold fields.
  EXPECT_TRUE(deepest->AddField(nullptr, {}, Str("leaf")));
  Reports reports;
  EXPECT_FALSE(deepest->AddChunk(reports.Get(), {}, Str("more")));
  EXPECT_EQ(reports.OnlyCode(), "util/ryx/util_ryxchunk.too_deep");

  // A chunk of height 2 fits two levels above the limit, not one.
  kvx_CUtilRyxChunk* twoUp = deepest->GetParent()->GetParent();
  kvx_CUtilRyxChunk* oneUp = deepest->GetParent();
  // With the limit M, this parent is at depth M - 1: x would be at M and the c inside it at M + 1.
  // One level higher the same chunk ends exactly at M, and a chain of two is again one too many.
  EXPECT_FALSE(oneUp->InsertChunk(reports.Get(), {}, 0, Str("x"), Chain(1).Get()));
  // The chain is a temporary, so the insertion has to take a share of its own for x to remain in
  // the tree.
  EXPECT_TRUE(twoUp->InsertChunk(nullptr, {}, 0, Str("x"), Chain(1).Get()));
  EXPECT_FALSE(twoUp->InsertChunk(reports.Get(), {}, 0, Str("y"), Chain(2).Get()));
  // The refused AddChunk and the two refused insertions; the one that fits reported nothing.
  EXPECT_EQ(reports.Count(), 3u);
  // A text of the result reads back.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> back = Read(TextOf(root.Get()).c_str());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEqual(*root));
}

TEST(RyxChunk, SubChunksHaveOneParentAndNeverLoop) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> root = Chain(3);
  // The chunk at depth 2, with a parent above it and a child below it.
  kvx_CUtilRyxChunk* middle = root->GetChunk(0)->GetChunk(0);
  struct Attempt {
    const char* code;
    kvx_CUtilRyxChunk* into;
    kvx_CUtilRyxChunk* chunk;
  };
  // The third case would close a loop, since middle is below root; the fourth is the shortest loop
  // there is. In both the chunk has no parent, so the check for a parent alone would let them in.
  const Attempt attempts[] = {
      {"util/ryx/util_ryxchunk.null_entry", root.Get(), nullptr},
      {"util/ryx/util_ryxchunk.has_parent", root.Get(), middle},
      {"util/ryx/util_ryxchunk.inside_itself", middle, root.Get()},
      {"util/ryx/util_ryxchunk.inside_itself", root.Get(), root.Get()},
  };
  for (const Attempt& attempt : attempts) {
    Reports reports;
    EXPECT_FALSE(attempt.into->InsertChunk(reports.Get(), {}, 0, Str("z"), attempt.chunk));
    EXPECT_EQ(reports.OnlyCode(), attempt.code);
  }
  Reports reports;
  EXPECT_FALSE(root->InsertField(reports.Get(), {}, 0, Str("z"), nullptr));
  EXPECT_EQ(reports.OnlyCode(), "util/ryx/util_ryxchunk.null_entry");
  // None of the refused insertions has changed the tree or the parent of a chunk in it.
  EXPECT_EQ(TextOf(root.Get()), "c {\n  c {\n    c {}\n  }\n}\n");

  // Removed, it is a root again and may go elsewhere; it outlives its old parent.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> removed(middle);
  middle->GetParent()->Remove(0);
  EXPECT_EQ(removed->GetParent(), nullptr);
  EXPECT_TRUE(root->InsertChunk(nullptr, {}, 1, Str("moved"), removed.Get()));
  EXPECT_EQ(removed->GetParent(), root.Get());
  // Holds the child beyond its root. When the root goes it has to clear the child's parent, or the
  // child would be left pointing at freed memory.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> child(root->GetChunk(0));
  root = nullptr;
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(RyxChunk, InsertRemoveAndRenameKeepOrderAndLookups) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = Read("b = 2;\nd = 4;");
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  field->AppendInt(1);
  ASSERT_TRUE(chunk->InsertField(nullptr, {}, 0, Str("a"), field.Get()));
  // Entry 1 is b at this point, so c gets the value 2 and lands between b and d. The source is the
  // chunk being inserted into, so the copy must not suffer when its entries move.
  ASSERT_TRUE(chunk->InsertCopy(nullptr, {}, 2, Str("c"), *chunk, 1));
  ASSERT_TRUE(chunk->InsertCopy(nullptr, {}, 4, Str("e"), *chunk, 0));
  EXPECT_EQ(TextOf(chunk.Get()), "a = 1;\nb = 2;\nc = 2;\nd = 4;\ne = 1;\n");
  // A copy keeps the info of its source.
  EXPECT_EQ(chunk->CalcInfo(2), "t:1:1");
  EXPECT_EQ(chunk->CalcInfo(0), "");
  chunk->Remove(1);
  // The name b is free again after the removal, so the lookup must have forgotten the old entry.
  // The entries are now a, c, d and e, and the last becomes b.
  ASSERT_TRUE(chunk->Rename(nullptr, {}, 3, Str("b")));
  EXPECT_EQ(TextOf(chunk.Get()), "a = 1;\nc = 2;\nd = 4;\nb = 1;\n");
  EXPECT_THROW(chunk->Remove(4), kvx_CUtilArrayOutOfRange);
  // With four entries, 4 would be a valid place to insert, at the end; 5 is not.
  EXPECT_THROW(chunk->InsertField(nullptr, {}, 5, Str("x"), field.Get()), kvx_CUtilArrayOutOfRange);
  // A field may sit in several chunks: it is shared, not copied.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> other(new kvx_CUtilRyxChunk);
  ASSERT_TRUE(other->InsertField(nullptr, {}, 0, Str("shared"), field.Get()));
  field->AppendInt(2);
  EXPECT_EQ(chunk->GetField(0)->GetCount(), 2);
  // Clearing gives up this chunk's share of the field, and the other chunk still holds the same
  // object.
  chunk->Clear();
  EXPECT_EQ(chunk->GetCount(), 0);
  EXPECT_EQ(other->GetField(0), field.Get());
}

// Large chunks search through a name index; every edit must keep it right.
TEST(RyxChunk, LookupsInLargeChunksFollowEveryEdit) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  // A plain list that gets the same edits as the chunk and so tells the index each name must have.
  std::vector<std::string> names;
  // Looks up every name, not just the edited one, because an insertion or removal shifts the index
  // of all entries behind it.
  auto check = [&](const char* step) {
    ASSERT_EQ(chunk->GetCount(), static_cast<int>(names.size())) << step;
    for (int i = 0; i < chunk->GetCount(); ++i) {
      ASSERT_EQ(chunk->FindIndex(names[i]), i) << step << " " << names[i];
    }
    EXPECT_EQ(chunk->FindIndex("missing"), -1) << step;
  };
  for (int i = 0; i < 300; ++i) {
    names.push_back("n" + std::to_string(i));
    ASSERT_TRUE(chunk->AddField(nullptr, {}, Str(names.back())));
    // Checked at 1, 51, 101 entries and so on, so lookups are made in between and the chunk keeps
    // growing after them.
    if (i % 50 == 0) check("append");
  }
  check("appended");
  // Entries 11 to 299 move down by one; the insertion at 5 later moves those behind it up again.
  chunk->Remove(10);
  names.erase(names.begin() + 10);
  check("remove");
  ASSERT_TRUE(chunk->AddChunk(nullptr, {}, Str("tail")));
  names.push_back("tail");
  // The field of entry 0 is put in under a second name, so two entries of one chunk share it.
  ASSERT_TRUE(chunk->InsertField(nullptr, {}, 5, Str("mid"), chunk->GetField(0)));
  names.insert(names.begin() + 5, "mid");
  check("insert");
  ASSERT_TRUE(chunk->Rename(nullptr, {}, 7, Str("renamed")));
  names[7] = "renamed";
  check("rename");
  Reports reports;
  // Entry n299 was moved by both edits and must still be found when a new name is checked.
  EXPECT_FALSE(chunk->AddField(reports.Get(), {}, Str("n299")));
  EXPECT_EQ(reports.OnlyCode(), "util/ryx/util_ryxchunk.duplicate_name");
}

TEST(RyxChunk, CopiesAreDeepAndEqualityIgnoresInfos) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> read = Read("a = \"x\", 1;\ns {\n  t = 2.5;\n  u {}\n}");
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copy = read->CalcCopy();
  EXPECT_TRUE(copy->IsEqual(*read));
  EXPECT_EQ(copy->GetParent(), nullptr);
  // The copied sub-chunk has the copy as its parent, not the chunk it was copied from.
  EXPECT_EQ(copy->GetChunk(1)->GetParent(), copy.Get());
  EXPECT_EQ(copy->GetChunk(1)->CalcInfo(0), "t:3:3");
  copy->GetChunk(1)->GetField(0)->AppendInt(7);
  EXPECT_FALSE(copy->IsEqual(*read));
  EXPECT_EQ(read->GetChunk(1)->GetField(0)->GetCount(), 1);

  // The same data built through the interface has no infos and is equal.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> built(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxField* a = built->AddField(nullptr, {}, Str("a"));
  a->AppendStr("x");
  a->AppendInt(1);
  kvx_CUtilRyxChunk* s = built->AddChunk(nullptr, {}, Str("s"));
  s->AddField(nullptr, {}, Str("t"))->AppendReal(2.5);
  s->AddChunk(nullptr, {}, Str("u"));
  EXPECT_TRUE(built->IsEqual(*read));
  EXPECT_TRUE(read->IsEqual(*built));
  // Names, kinds and order count.
  EXPECT_FALSE(Read("a = \"x\", 1;\ns { t = 2.5; u = ; }")->IsEqual(*read));
  EXPECT_FALSE(Read("a = \"x\", 1;\ns { t = 2.5; v {} }")->IsEqual(*read));
  EXPECT_FALSE(Read("s { t = 2.5; u {} }\na = \"x\", 1;")->IsEqual(*read));
  EXPECT_FALSE(Read("a = \"x\", 1;")->IsEqual(*read));
}

TEST(RyxChunk, PlacesCanBeSet) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  chunk->AddField(nullptr, {}, Str("a"));
  chunk->SetPlace(0, Str("x.ryx"), 4, 2);
  EXPECT_EQ(chunk->CalcInfo(0), "x.ryx:4:2");
  // Without a context the colon before the line goes as well.
  chunk->SetPlace(0, {}, 4, 2);
  EXPECT_EQ(chunk->CalcInfo(0), "4:2");
}

// A chunk read from a text keeps one context for all its entries; entries from elsewhere keep
// theirs through every edit and copy.
TEST(RyxChunk, EntriesOfSeveralContextsKeepTheirPlaces) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, Str("a.ryx"), "a = 1;\nb = 2;\nc = 3;\n");
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> other =
      kvx_CUtilRyxWork::ReadText(nullptr, Str("b.ryx"), "\n  x = 9;\n");
  ASSERT_TRUE(chunk && other);
  // Holds the chunk variable by reference, so it follows the assignment of a copy to it further
  // down.
  const auto infos = [&chunk] {
    std::string all;
    for (int i = 0; i < chunk->GetCount(); ++i) {
      all += std::string(chunk->GetName(i).GetView()) + "@" +
             std::string(chunk->CalcInfo(i).GetView()) + " ";
    }
    return all;
  };
  EXPECT_EQ(infos(), "a@a.ryx:1:1 b@a.ryx:2:1 c@a.ryx:3:1 ");
  ASSERT_TRUE(chunk->InsertCopy(nullptr, {}, 1, Str("x"), *other, 0));
  chunk->AddField(nullptr, {}, Str("made"));
  EXPECT_EQ(infos(), "a@a.ryx:1:1 x@b.ryx:2:3 b@a.ryx:2:1 c@a.ryx:3:1 made@ ");
  chunk->Remove(0);
  // After the removal entry 0 is x, so y is a copy of x made from within the same chunk and has
  // the place in b.ryx too.
  ASSERT_TRUE(chunk->InsertCopy(nullptr, {}, 0, Str("y"), *chunk, 0));
  // Index 3 is c, after y, x and b. It now has a third context next to a.ryx and b.ryx, while the
  // made entry has none.
  chunk->SetPlace(3, Str("c.ryx"), 7, 8);
  ASSERT_TRUE(chunk->Rename(nullptr, {}, 2, Str("bb")));
  const std::string expected = "y@b.ryx:2:3 x@b.ryx:2:3 bb@a.ryx:2:1 c@c.ryx:7:8 made@ ";
  EXPECT_EQ(infos(), expected);
  EXPECT_EQ(chunk->GetContext(1), "b.ryx");
  EXPECT_TRUE(chunk->GetContext(4).IsEmpty());
  chunk = chunk->CalcCopy();
  EXPECT_EQ(infos(), expected);
  {
    // The contexts grow as the entries do, not by one at each insertion.
    kvx_CTestAllocHooks hooks;
    // Five entries and 1000 more give 1005, so 1004 below is the last index. Growing by one each
    // time would take about a thousand arrays instead of fewer than 40.
    for (int i = 0; i < 1000; ++i) chunk->AddField(nullptr, {}, Str("f" + std::to_string(i)));
    EXPECT_LT(hooks.GetNewArrayCount(), 40);
    EXPECT_TRUE(chunk->GetContext(1004).IsEmpty());
    EXPECT_EQ(chunk->GetContext(3), "c.ryx");
  }
  chunk->Clear();
  chunk->AddField(nullptr, {}, Str("z"));
  // After clearing, the contexts of the old entries are gone too, and the first place set is the
  // one shown.
  chunk->SetPlace(0, Str("d.ryx"), 1, 1);
  EXPECT_EQ(infos(), "z@d.ryx:1:1 ");
}

TEST(RyxChunkMemory, AFailureToKeepASecondContextChangesNothing) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, Str("a.ryx"), "a = 1;\nb = 2;\n");
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> other =
      kvx_CUtilRyxWork::ReadText(nullptr, Str("b.ryx"), "x = 9;\n");
  // Set after both texts are read, so the failures fall on the edit alone.
  kvx_CTestAllocHooks hooks;
  // Run after each failure. It checks both places, so a context stored without its line, or the
  // reverse, would be found.
  const auto unchanged = [&] {
    ASSERT_EQ(chunk->GetCount(), 2);
    EXPECT_EQ(chunk->CalcInfo(0), "a.ryx:1:1");
    EXPECT_EQ(chunk->CalcInfo(1), "a.ryx:2:1");
  };
  EXPECT_GT(kvx_TestEachAllocFailure(
                hooks, [&] { chunk->SetPlace(1, Str("c.ryx"), 5, 5); }, unchanged),
            0);
  EXPECT_EQ(chunk->CalcInfo(1), "c.ryx:5:5");
  // Puts the old place back, so that the same check holds before the second edit is tried.
  chunk->SetPlace(1, Str("a.ryx"), 2, 1);
  chunk = chunk->CalcCopy();
  EXPECT_GT(kvx_TestEachAllocFailure(
                hooks, [&] { chunk->InsertCopy(nullptr, {}, 0, Str("x"), *other, 0); }, unchanged),
            0);
  EXPECT_EQ(chunk->CalcInfo(0), "b.ryx:1:1");
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
}

// Sub-chunks of the same ten fields: names repeat, as they do in real data.
std::string ManyFields(int chunks) {
  std::string text;
  for (int c = 0; c < chunks; ++c) {
    text += "c" + std::to_string(c) + " {\n";
    for (int f = 0; f < 10; ++f) {
      text += "  f" + std::to_string(f) + " = \"s" + std::to_string(c) + "\", " +
              std::to_string(f) + ", 0.5;\n";
    }
    text += "}\n";
  }
  return text;
}

TEST(RyxChunkMemory, ReadTreesTakeFewHookCallsAndGiveEveryBlockBack) {
  const std::string text = ManyFields(200);
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
    ASSERT_TRUE(chunk);
    // 2000 fields of three items in 200 chunks: a string for each of the 210 distinct names and
    // a few blocks, not a call for each of the 8200 items and entries.
    EXPECT_LT(hooks.GetNewCount() + hooks.GetNewArrayCount(), 210 + 40);
    // A field kept alive keeps its arena, and a name its block of names: both stay readable
    // after the tree has gone (the names of a long run in order are not shared).
    kvx_CUtilPtr<kvx_CUtilRyxField> kept(chunk->GetChunk(199)->FindField("f9"));
    kvx_CUtilStr keptName = chunk->GetName(150);
    chunk = nullptr;
    EXPECT_GT(hooks.GetLiveCount(), 0u);
    EXPECT_EQ(kept->GetStrView(0), "s199");
    EXPECT_EQ(keptName, "c150");
    // The first write to a field whose tree is gone: the items it replaces are in the arena that
    // it keeps alive.
    kept->SetSingleStr("edited");
    EXPECT_EQ(kept->GetStrView(0), "edited");
  }
  // Checked after the block has ended, when the field and the name have given back what they kept.
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
}

TEST(RyxChunkMemory, FailedAllocationsLeaveNothingBehind) {
  kvx_CTestAllocHooks hooks;
  const std::string text = ManyFields(4) + "x { y = \"long string to take room\"; }";
  kvx_CUtilPtr<kvx_CUtilRyxChunk> source = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
  ASSERT_TRUE(source);
  // Fails the allocations of one read one after another; the count above zero shows that there
  // were some to fail.
  EXPECT_GT(kvx_TestEachAllocFailure(hooks, [&] { kvx_CUtilRyxWork::ReadText(nullptr, {}, text); }),
            0);
  EXPECT_GT(kvx_TestEachAllocFailure(hooks, [&] { source->CalcCopy(); }), 0);
  std::string binary;
  // The bytes are written once beforehand, so the next check meets the allocations of the binary
  // reader and not those of the writer.
  kvx_CUtilRyxWork::WriteBinary(binary, source.Get());
  EXPECT_GT(
      kvx_TestEachAllocFailure(hooks, [&] { kvx_CUtilRyxWork::ReadBinary(nullptr, {}, binary); }),
      0);
  // The field stays in the source tree, so the checks after this one copy the edited state,
  // whichever it is.
  kvx_CUtilPtr<kvx_CUtilRyxField> field(source->GetChunk(0)->GetField(0));
  const std::string before(field->GetStrView(0));
  kvx_TestEachAllocFailure(
      hooks, [&] { field->SetSingleStr(std::string(100, 'z')); },
      [&] {
        // Refused or done, never half done.
        const std::string now(field->GetStrView(0));
        EXPECT_TRUE(now == before || now == std::string(100, 'z'));
      });
  // One run goes through three stages, the copy, a new sub-chunk and a new field with a string. A
  // failure in a late stage has to give back what the earlier ones made.
  kvx_TestEachAllocFailure(hooks, [&] {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> copy = source->CalcCopy();
    copy->AddChunk(nullptr, {}, Str("more"))->AddField(nullptr, {}, Str("f"))->AppendStr("abc");
  });
}
}  // namespace
