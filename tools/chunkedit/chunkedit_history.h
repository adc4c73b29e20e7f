#pragma once
// The undo and redo history of the chunk editor: each step keeps the whole chunk as it was
// before (or after) a change, and which entries of which chunk the change replaced, so that
// going back shows those entries alone again. Knows no toolkit.
//
// A snapshot shares the fields of the chunk it was taken of and copies the chunks: a sub-chunk
// has one parent, a field may be in many. So a document must never change a field that a
// snapshot may hold: it replaces the field instead.
#include <cstddef>
#include <deque>

#include "chunkedit_layout.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxchunk.h"

class kvx_CChunkEditHistory {
 public:
  // A chunk of the history and how it differs from the document's chunk at the time the step is
  // taken back: in the chunk at parent, entries [index, index + removed) of step's chunk and
  // entries [index, index + added) of the document's stand in each other's place.
  struct Step {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
    kvx_CChunkEditLayout::Path parent;
    int index = 0;
    int removed = 0;
    int added = 0;
  };

  // The history keeps at most this many steps, and snapshots of at most MaxEntries entries
  // altogether (the oldest steps go first; the newest step always stays).
  static constexpr std::size_t MaxSteps = 100;
  static constexpr std::size_t MaxEntries = 4000000;

  // A copy of chunk whose chunks are new and whose fields are chunk's own.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> CalcSnapshot(const kvx_CUtilRyxChunk& chunk);

  bool CanUndo() const noexcept { return !undo.empty(); }
  bool CanRedo() const noexcept { return !redo.empty(); }
  // A new change: step holds the chunk before it. Clears what could be redone.
  void Push(Step step);
  // The step back (false when there is none): takes it off the undo side and puts current,
  // the chunk after it, on the redo side. step.chunk becomes the current chunk.
  bool Undo(const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step);
  bool Redo(const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step);
  void Clear() noexcept;

 private:
  struct Kept {
    Step step;
    std::size_t entries;
  };
  bool Move(std::deque<Kept>& from, std::deque<Kept>& to,
            const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step);
  void Trim() noexcept;

  std::deque<Kept> undo;
  std::deque<Kept> redo;
  std::size_t entries = 0;
};
