// Chunks, paths and streams with each allocation failing in turn: an operation that fails
// leaves its chunk (and the stream it reads or writes) as it was and gives every block back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/alloc_chunkedit.h"
#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "support/test_lendstream.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxaccesstree.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

namespace {
kvx_CUtilStr Str(std::string_view text) {
  return kvx_CUtilStr(text);
}

// A chunk large enough for a name index (entries e0 to e31: the next one grows the index).
std::string LargeChunkText(const char* name) {
  // For "big" the result is "big {", the lines "  e0 = 0;" to "  e31 = 31;" and "}". The cases
  // that add an entry to a large chunk need the full 32 to reach the growth of the index.
  std::string text = std::string(name) + " {\n";
  for (int i = 0; i < 32; ++i)
    text += "  e" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return text + "}\n";
}

// The order of the entries matters: name is 0, material is 1 and big is 2, and the edits below
// address them by these numbers. Inside material, color is 0 and tex is 1.
std::string BaseText() {
  return "name = \"crate\";\n"
         "material {\n"
         "  color = 0.5, \"\xC3\xA9\";\n"
         "  tex {\n"
         "    file = \"a.tga\";\n"
         "  }\n"
         "}\n" +
         LargeChunkText("big");
}

using Edit = decltype(kvx_CTestChunkEdit::edit);

// In the tables below, the inner flag is true for edits that go through and change the chunk, and
// false for those that just find a field or report a problem.
struct RyxEditCase {
  kvx_CTestChunkEdit edit;
  // Separate from whether the chunk changes: a report allocates although the chunk stays the same,
  // and a rename changes the chunk without allocating.
  bool allocates;  // has failure points
};

// The comparison works both ways. A case marked as allocating fails if no allocation was hit, so
// it cannot pass without having tested anything, and a case marked false fails as soon as the edit
// starts to allocate.
void ExpectAllOrNothing(const RyxEditCase& c) {
  EXPECT_EQ(kvx_TestChunkEditAllOrNothing(BaseText(), c.edit) > 0, c.allocates) << c.edit.name;
}

// The strings an edit passes are made before the runs, as a caller holds them.
Edit Access(const char* path, bool reportMissing, bool create) {
  // The captured path is a string object built from the pointer parameter of the same name, so the
  // returned function does not depend on the caller's characters.
  return [info = Str("ctx"), path = Str(path), reportMissing, create](
             kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    // The field that comes back is dropped, since these cases look at the chunk and at the memory,
    // not at the result.
    kvx_CUtilRyxAccessTree::AccessFieldVal(handler, info, &chunk, path, reportMissing, create);
  };
}

// Like Access, but also stores a value, so a failure can strike after the path has been made and
// before the value is in. Even then the new chunks and the field must be gone again.
Edit SetStr(const char* path, const char* value) {
  return [info = Str("ctx"), path = Str(path), value = Str(value)](kvx_CUtilRyxChunk& chunk,
                                                                   kvx_CUtilMsgHandler* handler) {
    kvx_CUtilRyxAccessTree::SetFieldStr(handler, info, &chunk, path, value);
  };
}

// A path can need several new objects: "material/a/b/c" makes chunks a and b and field c under an
// existing chunk. When the allocation for c fails, a and b must not stay behind. "Existing" has
// nothing to make and so no failure points, while the reported cases allocate for their message
// and leave the chunk as it was.
TEST(AllocFailureRyx, PathsAreMadeWholeOrNotAtAll) {
  const RyxEditCase cases[] = {
      {{"FieldAtTop", Access("top", false, true), true}, true},
      {{"FieldInSubChunk", Access("material/new", false, true), true}, true},
      {{"ChunksAndFieldInSubChunk", Access("material/a/b/c", false, true), true}, true},
      {{"ChunksAndFieldAtTop", Access("x/y/z", true, true), true}, true},
      {{"FieldInLargeChunk", Access("big/new", false, true), true}, true},
      {{"ChunksAndFieldInLargeChunk", Access("big/sub/f", false, true), true}, true},
      {{"Existing", Access("material/tex/file", true, true), false}, false},
      {{"MissingReported", Access("material/nope", true, false), false}, true},
      {{"WrongKindReported", Access("name/x", true, true), false}, true},
      {{"BadPathReported", Access("material//x", false, true), false}, true},
      {{"SetFieldStrOfExistingField", SetStr("material/color", "a longer value"), true}, true},
      {{"SetFieldStrMakesChunksAndField", SetStr("material/a/b", "v"), true}, true},
      {{"SetFieldStrMakesFieldInLargeChunk", SetStr("big/new", "v"), true}, true},
      {{"SetFieldStrThroughFieldReported", SetStr("name/x", "v"), false}, true},
  };
  for (const RyxEditCase& c : cases) ExpectAllOrNothing(c);
}

TEST(AllocFailureRyx, InsertingAndRenamingChangeTheChunkWholeOrNotAtAll) {
  // Turns an edit of a chunk into the same edit of its sub-chunk at index: 1 is material, 2 is
  // big. The edit is captured by value because the returned function outlives this call. The entry
  // must be a chunk, as it is dereferenced unchecked.
  const auto in = [](int index, const Edit& edit) {
    return [=](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
      edit(*chunk.GetChunk(index), handler);
    };
  };
  // Made once, outside the runs, and captured by reference. The edits are used within this test,
  // so the string outlives them.
  const kvx_CUtilStr name("added");
  const Edit addField = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.AddField(handler, {}, name);
  };
  const Edit addChunk = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.AddChunk(handler, {}, name);
  };
  // Puts the field of entry 0 in a second time, at the end and under another name, so no new field
  // is needed. Failure points come from making room for the entry.
  const Edit insertSharedField = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.InsertField(handler, {}, chunk.GetCount(), name, chunk.GetField(0));
  };
  // A new field or chunk is made for each run: the one that goes in belongs to its chunk.
  const Edit insertFieldFirst = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    // This pointer owns the field until the chunk has taken it, so the field is freed if AppendStr
    // or InsertField fails.
    kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
    field->AppendStr("new value");
    // Index 0 puts the field in front of all present entries, which move up by one. A failure must
    // leave them in their old places.
    chunk.InsertField(handler, {}, 0, name, field.Get());
  };
  const Edit insertChunk = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> sub(new kvx_CUtilRyxChunk);
    // The name is valid and sub is new, so there is no clash to report and the returned field can
    // be used at once. The same name inside sub and for sub itself is no conflict, as each chunk
    // has its own names.
    sub->AddField(handler, {}, name)->AppendInt(1);
    chunk.InsertChunk(handler, {}, chunk.GetCount(), name, sub.Get());
  };
  // Read once, before the runs. Entry 0 is m with a chunk nested in it, so copying it takes
  // several allocations and a failure can leave a half-made tree to clean up.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> source =
      kvx_CUtilRyxWork::ReadText(nullptr, {}, "m { color = 1; tex { file = \"b.tga\"; } }");
  const Edit insertCopy = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.InsertCopy(handler, {}, chunk.GetCount(), name, *source, 0);
  };
  // Source and target are the same chunk. In material the last entry is tex at 1; its copy goes in
  // at 0, giving added, color, tex. The insertion moves the source entry itself, so the copy must
  // not depend on its old position.
  const Edit insertCopyFirst = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.InsertCopy(handler, {}, 0, name, chunk, chunk.GetCount() - 1);
  };
  // Takes the last entry: big itself at the top, or e31 within big.
  const Edit rename = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.Rename(handler, {}, chunk.GetCount() - 1, name);
  };
  // Within big this tries to rename e0 to e1, a name already in use. The chunk stays as it is and
  // the allocations belong to the report.
  const Edit renameToTaken = [](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.Rename(handler, {}, 0, chunk.GetName(1));
  };
  // A name may not begin with a digit, so adding it ends in a report.
  const kvx_CUtilStr badName("1bad");
  const Edit addBadName = [&](kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler) {
    chunk.AddField(handler, {}, badName);
  };
  const RyxEditCase cases[] = {
      {{"AddField", addField, true}, true},
      {{"AddFieldToLargeChunk", in(2, addField), true}, true},
      {{"AddChunk", addChunk, true}, true},
      {{"AddChunkToLargeChunk", in(2, addChunk), true}, true},
      {{"InsertSharedField", insertSharedField, true}, true},
      {{"InsertSharedFieldIntoLargeChunk", in(2, insertSharedField), true}, true},
      {{"InsertFieldFirst", insertFieldFirst, true}, true},
      {{"InsertFieldFirstIntoLargeChunk", in(2, insertFieldFirst), true}, true},
      {{"InsertChunk", insertChunk, true}, true},
      {{"InsertChunkIntoLargeChunk", in(2, insertChunk), true}, true},
      {{"InsertCopy", insertCopy, true}, true},
      {{"InsertCopyIntoLargeChunk", in(2, insertCopy), true}, true},
      {{"InsertCopyOfItsOwnEntry", in(1, insertCopyFirst), true}, true},
      // The name is shared and the index dropped: nothing to fail.
      {{"Rename", rename, true}, false},
      {{"RenameInLargeChunk", in(2, rename), true}, false},
      {{"RenameToTakenNameReported", in(2, renameToTaken), false}, true},
      {{"BadNameReported", addBadName, false}, true},
  };
  for (const RyxEditCase& c : cases) ExpectAllOrNothing(c);
}

// The chunk every stream case writes or reads: strings outside ASCII (escaped in ASCII, a
// surrogate pair in UTF-16), numbers, nesting and a large chunk.
kvx_CUtilPtr<kvx_CUtilRyxChunk> StreamSample() {
  // Besides the odd characters there are an empty string, a field without values and a chunk two
  // levels down, so a round trip has to keep "empty" apart from "not there". With a null handler
  // an error in this text would be thrown.
  return kvx_CUtilRyxWork::ReadText(nullptr, {},
                                    "s = \"\xC3\xA9 \xF0\x9F\x98\x80 \\x01\", \"\";\n"
                                    "n = -7, 2.5;\n"
                                    "sub {\n  t = ;\n  deeper { u = \"\xE2\x82\xAC\"; }\n}\n" +
                                        LargeChunkText("big"));
}

struct FormatCase {
  const char* name;
  int format;
  int found;  // what ReadStream tells
};

// Format and result differ in the first row alone: text in ASCII is also valid UTF-8 and is
// reported as such when read.
const FormatCase kFormats[] = {
    {"Ascii", kvx_UtilFormatAscii, kvx_UtilFormatUtf8},
    {"Utf8", kvx_UtilFormatUtf8, kvx_UtilFormatUtf8},
    {"Utf16Be", kvx_UtilFormatUtf16Be, kvx_UtilFormatUtf16Be},
    {"Utf16Le", kvx_UtilFormatUtf16Le, kvx_UtilFormatUtf16Le},
    {"Binary", kvx_UtilFormatBinary, kvx_UtilFormatBinary},
};

TEST(AllocFailureRyx, WriteStreamOfEveryFormatWritesWholeOrNothing) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = StreamSample();
  ASSERT_TRUE(chunk);
  // A copy to compare with, since writing must leave the chunk itself unchanged in failing runs
  // and in the one that succeeds.
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = chunk->CalcCopy();
  const std::string kept = "kept";
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(kept));
    // Writing starts behind the four bytes already there. After a failure both these bytes and the
    // position at 4 must be back, so a caller could try again at the same place.
    stream->SetPos(0, kvx_CUtilStream::OriginEnd);
    bool written = false;
    kvx_CTestAllocHooks hooks;
    // The first function is the operation, run again and again with another allocation failing;
    // the second checks the state after each failure. The operation gets through in the end, which
    // is why the results can be tested below.
    const long failures = kvx_TestEachAllocFailure(
        hooks,
        [&] {
          // Made inside the run, so the handler's own allocations are among those that fail and no
          // records pile up from one run to the next.
          const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
          written = kvx_CUtilRyxWork::WriteStream(handler.Get(), Str("ctx"), stream.Get(), false,
                                                  c.format, chunk.Get());
        },
        [&] {
          EXPECT_TRUE(chunk->IsEqual(*before));
          EXPECT_EQ(stream->GetBytes(), kept);
          EXPECT_EQ(stream->GetPos(), static_cast<std::int64_t>(kept.size()));
        });
    // Guards the test itself: with no failure at all, the checks after a failure would never have
    // run.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    EXPECT_TRUE(written);
    EXPECT_TRUE(chunk->IsEqual(*before));
    int found = 0;
    // Skips "kept" and reads from byte 4, so what was appended must be a complete document of its
    // own.
    stream->SetPos(static_cast<std::int64_t>(kept.size()), kvx_CUtilStream::OriginStart);
    const kvx_CUtilPtr<kvx_CUtilRyxChunk> back =
        kvx_CUtilRyxWork::ReadStream(nullptr, {}, stream.Get(), false, found);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsEqual(*chunk));
  }
}

TEST(AllocFailureRyx, ReadStreamOfEveryFormatLeavesTheStreamsBytes) {
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = StreamSample();
  ASSERT_TRUE(chunk);
  for (const FormatCase& c : kFormats) {
    // Lent whole, and read through a small block as from a stream without a store.
    for (const std::size_t maxLend : {std::size_t(-1), std::size_t(0)}) {
      SCOPED_TRACE(std::string(c.name) + (maxLend ? " lent" : " read"));
      kvx_CUtilMemStream written;
      ASSERT_TRUE(
          kvx_CUtilRyxWork::WriteStream(nullptr, {}, &written, false, c.format, chunk.Get()));
      // The reference for all runs of this case, taken before the hooks are in place, so that
      // making the input is not part of what fails.
      const std::string bytes = written.GetBytes();
      const kvx_CUtilPtr<kvx_CTestLendStream> stream(new kvx_CTestLendStream(bytes, maxLend));
      // Declared outside the run so that the chunk of the successful run survives it. In a failing
      // run the assignment is not reached and the pointer must still be null.
      kvx_CUtilPtr<kvx_CUtilRyxChunk> back;
      int found = 0;
      kvx_CTestAllocHooks hooks;
      const long failures = kvx_TestEachAllocFailure(
          hooks,
          [&] {
            const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
            back =
                kvx_CUtilRyxWork::ReadStream(handler.Get(), Str("ctx"), stream.Get(), true, found);
          },
          [&] {
            EXPECT_FALSE(back);
            EXPECT_EQ(stream->GetBytes(), bytes);
          });
      EXPECT_GT(failures, 0);
      EXPECT_EQ(hooks.GetMismatchCount(), 0);
      ASSERT_TRUE(back);
      EXPECT_TRUE(back->IsEqual(*chunk));
      // For ASCII this is UTF-8, otherwise the format that was written.
      EXPECT_EQ(found, c.found);
    }
  }
}

// The quote after c has no partner, so even the run without a failing allocation gives no chunk.
// It must still free field a and chunk b, which were read before the error.
TEST(AllocFailureRyx, ReadStreamOfBrokenTextReportsOrFailsWithoutLeaks) {
  const std::string bytes = "a = 1;\nb { c = \"unterminated; }\n";
  const kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(bytes));
  std::size_t reports = 0;
  kvx_CTestAllocHooks hooks;
  const long failures = kvx_TestEachAllocFailure(
      hooks,
      [&] {
        const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
        int found = 0;
        EXPECT_FALSE(kvx_CUtilRyxWork::ReadStream(handler.Get(), {}, stream.Get(), true, found));
        // Reached just by a run that was not cut short. Each run has a new handler, so the value
        // tested at the end is the count of that one run and not a sum.
        reports = handler->GetRecords().size();
      },
      [&] { EXPECT_EQ(stream->GetBytes(), bytes); });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(reports, 1u);
}

// Where a failure strikes depends on where the arena's blocks end: more and more entries in
// front of a sub-chunk move that end past each object of the tree in turn, the sub-chunk's own
// among them, and each failing there must still free the tree it stopped.
TEST(AllocFailureRyx, ReadTextFailingAtEachBlockEndFreesThePartialTree) {
  std::string front;
  for (int entries = 0; entries < 96; ++entries) {
    // In round 2 the text is "a0 = ;", "a1 = ;" and then sub, so the chunk has three entries, one
    // more than the round number.
    const std::string text = front + "sub { d = 1, \"e\"; inner { } }\n";
    SCOPED_TRACE(entries);
    kvx_CUtilPtr<kvx_CUtilRyxChunk> read;
    kvx_CTestAllocHooks hooks;
    // The text is correct, so the null handler has nothing to report and a failed allocation is
    // the one thing that can stop the reading.
    const long failures = kvx_TestEachAllocFailure(
        hooks, [&] { read = kvx_CUtilRyxWork::ReadText(nullptr, Str("ctx"), text); },
        [&] { EXPECT_FALSE(read); });
    EXPECT_GT(failures, 0);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetCount(), entries + 1);
    // The tree must be released before live blocks are counted, as its own blocks would otherwise
    // show up as leaks.
    read = nullptr;
    EXPECT_EQ(hooks.GetLiveCount(), 0u);
    front += "a" + std::to_string(entries) + " = ;\n";
  }
}

// The UTF-16 functions of the unicode stream: each writes all or nothing and leaves its string
// and the bytes it reads as they were.
struct Utf16Case {
  const char* name;
  std::function<kvx_CUtilStr(const std::string& bytes)> run;  // bytes: the string in UTF-16
  // The test encodes the text in this format before run gets the bytes. A run that names a format
  // itself must name the same one.
  int format;
};

TEST(AllocFailureRyx, Utf16StreamFunctionsGiveEveryBlockBack) {
  // Has characters of one, two, three and four bytes in UTF-8. The four-byte one becomes two units
  // in UTF-16, so the pair has to be joined again when read.
  const kvx_CUtilStr text("\xC3\xA9 \xF0\x9F\x98\x80 plain \xE2\x82\xAC");
  const kvx_CUtilStr textBefore(text.GetView());
  // A format of 0 selects the function that has to find the byte order from the bytes; any other
  // value is passed on as the expected format.
  const auto read = [](std::size_t maxLend, int format) {
    return [=](const std::string& bytes) {
      // Built anew in each run, so a failing run leaves no moved position behind for the next one.
      kvx_CTestLendStream stream(bytes, maxLend);
      return format ? kvx_CUtilUnicodeStream::ReadCompleteStrAs(&stream, format)
                    : kvx_CUtilUnicodeStream::ReadCompleteStrSimple(&stream);
    };
  };
  // The limit of 3 bytes is one and a half UTF-16 units, so a unit can lie across two pieces and
  // has to be put together. The two decode cases work on the bytes directly, without a stream.
  const Utf16Case cases[] = {
      {"ReadCompleteStrBe", read(std::size_t(-1), 0), kvx_UtilFormatUtf16Be},
      {"ReadCompleteStrLe", read(std::size_t(-1), 0), kvx_UtilFormatUtf16Le},
      {"ReadCompleteStrThroughABlock", read(0, 0), kvx_UtilFormatUtf16Le},
      {"ReadCompleteStrAsBe", read(std::size_t(-1), kvx_UtilFormatUtf16Be), kvx_UtilFormatUtf16Be},
      {"ReadCompleteStrAsLeThroughABlock", read(3, kvx_UtilFormatUtf16Le), kvx_UtilFormatUtf16Le},
      {"DecodeTextBe",
       [](const std::string& bytes) {
         int found = 0;
         return kvx_CUtilUnicodeStream::DecodeText(bytes, found);
       },
       kvx_UtilFormatUtf16Be},
      {"DecodeTextAsLe",
       [](const std::string& bytes) {
         return kvx_CUtilUnicodeStream::DecodeTextAs(bytes, kvx_UtilFormatUtf16Le);
       },
       kvx_UtilFormatUtf16Le},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvx_CUtilMemStream encoded;
    ASSERT_TRUE(kvx_CUtilUnicodeStream::WriteCompleteStr(&encoded, c.format, text));
    const std::string bytes = encoded.GetBytes();
    // Stays "old" until run has returned a complete string, which shows that a failing run hands
    // out no partial result.
    kvx_CUtilStr result("old");
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks, [&] { result = c.run(bytes); }, [&] { EXPECT_EQ(result.GetView(), "old"); });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
    EXPECT_EQ(result, text);
  }
  // The other direction: the string is appended to a stream that already holds bytes, and a
  // failure must leave nothing of it behind, neither a byte order mark nor half the text.
  for (const int format : {kvx_UtilFormatUtf16Be, kvx_UtilFormatUtf16Le}) {
    SCOPED_TRACE(format);
    const kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("kept"));
    stream->SetPos(0, kvx_CUtilStream::OriginEnd);
    bool written = false;
    kvx_CTestAllocHooks hooks;
    const long failures = kvx_TestEachAllocFailure(
        hooks,
        [&] { written = kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format, text); },
        [&] { EXPECT_EQ(stream->GetBytes(), "kept"); });
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(written);
    // Position 4 is the end of "kept". The byte order is found from there, not from the start of
    // the stream.
    stream->SetPos(4, kvx_CUtilStream::OriginStart);
    EXPECT_EQ(kvx_CUtilUnicodeStream::ReadCompleteStrSimple(stream.Get()), text);
  }
  EXPECT_EQ(text, textBefore);
}
}  // namespace
