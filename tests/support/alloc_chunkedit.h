#pragma once
// Changes of a chunk with each allocation failing in turn: all or nothing. Header only: the
// utility tests link no support source but the allocation helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/alloc_failure.h"
#include "support/alloc_hooks.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxwork.h"

// One change of a chunk. Each run gets a fresh handler for its reports, so that none is thrown
// and no record outlives the run.
struct kvx_CTestChunkEdit {
  const char* name;
  std::function<void(kvx_CUtilRyxChunk& chunk, kvx_CUtilMsgHandler* handler)> edit;
  bool changes;  // the run that succeeds changes the chunk
};

namespace kvx_TestChunkEditDetail {
// A search builds a name index and keeps it: built beforehand, the indexes are not taken for
// blocks that a failed run left behind.
inline void BuildNameIndexes(const kvx_CUtilRyxChunk& chunk) {
  chunk.FindIndex("");
  for (int i = 0; i < chunk.GetCount(); ++i) {
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) BuildNameIndexes(*sub);
  }
}

// Every entry is found where it is: the name indexes kept up with the changes.
inline void ExpectEveryEntryFound(const kvx_CUtilRyxChunk& chunk) {
  for (int i = 0; i < chunk.GetCount(); ++i) {
    EXPECT_EQ(chunk.FindIndex(chunk.GetName(i).GetView()), i) << chunk.GetName(i).GetView();
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) ExpectEveryEntryFound(*sub);
  }
}

inline std::string TextOf(const kvx_CUtilRyxChunk& chunk) {
  return std::string(kvx_CUtilRyxWork::CalcText(&chunk).GetView());
}
}  // namespace kvx_TestChunkEditDetail

// Runs the edit on the chunk read from text with each allocation failing in turn: every
// failed run must leave the chunk equal to its copy from before and give every block back;
// the run that succeeds must give what the edit gives on a copy without failures. Returns
// the number of failure points of the edit (the allocation of each run's handler not counted).
inline long kvx_TestChunkEditAllOrNothing(std::string_view text, const kvx_CTestChunkEdit& c) {
  using namespace kvx_TestChunkEditDetail;
  SCOPED_TRACE(c.name);
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, text);
  if (!chunk) {
    ADD_FAILURE() << "the start text does not read";
    return 0;
  }
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> before = chunk->CalcCopy();
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> expected = chunk->CalcCopy();
  {
    const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    c.edit(*expected, handler.Get());
  }
  EXPECT_EQ(!expected->IsEqual(*before), c.changes) << TextOf(*expected);
  BuildNameIndexes(*chunk);
  long failures = 0;
  {
    kvx_CTestAllocHooks hooks;
    failures = kvx_TestEachAllocFailure(
        hooks,
        [&] {
          const kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
          c.edit(*chunk, handler.Get());
        },
        [&] { EXPECT_TRUE(chunk->IsEqual(*before)) << TextOf(*chunk); });
    EXPECT_EQ(hooks.GetMismatchCount(), 0);
  }
  EXPECT_TRUE(chunk->IsEqual(*expected)) << TextOf(*chunk);
  ExpectEveryEntryFound(*chunk);
  return failures - 1;
}
