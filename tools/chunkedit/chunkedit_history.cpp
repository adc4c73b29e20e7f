/*
 * Keeps two stacks of chunk snapshots and moves steps between them. A change enters through Push,
 * which empties the redo side; Undo and Redo share Move, which hands out the newest step of one
 * side and files the current chunk on the other. The entries total spans both sides and Trim's
 * limit rests on it, so code that adds or drops a step must adjust it too.
 */
#include "chunkedit_history.h"

#include <utility>

namespace {
// A sub-chunk counts itself and its contents: one field beside a sub-chunk of three fields gives 2
// + 3 = 5.
std::size_t CountEntries(const kvx_CUtilRyxChunk& chunk) {
  std::size_t count = static_cast<std::size_t>(chunk.GetCount());
  for (int i = 0; i < chunk.GetCount(); ++i) {
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) count += CountEntries(*sub);
  }
  return count;
}

void CopyInto(kvx_CUtilRyxChunk& to, const kvx_CUtilRyxChunk& from) {
  for (int i = 0; i < from.GetCount(); ++i) {
    const kvx_CUtilStr& name = from.GetName(i);
    if (const kvx_CUtilRyxChunk* sub = from.GetChunk(i)) {
      CopyInto(*to.AddChunk(nullptr, {}, name), *sub);
    } else {
      to.InsertField(nullptr, {}, i, name, from.GetField(i));
    }
    if (from.GetLine(i) > 0) to.SetPlace(i, from.GetContext(i), from.GetLine(i), from.GetCol(i));
  }
}
}  // namespace

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CChunkEditHistory::CalcSnapshot(
    const kvx_CUtilRyxChunk& chunk) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copy(new kvx_CUtilRyxChunk());
  CopyInto(*copy, chunk);
  return copy;
}

void kvx_CChunkEditHistory::Push(Step step) {
  // Counted first, as step is moved from on the next line.
  const std::size_t count = CountEntries(*step.chunk);
  undo.push_back({std::move(step), count});
  entries += count;
  for (const Kept& kept : redo) entries -= kept.entries;
  redo.clear();
  Trim();
}

bool kvx_CChunkEditHistory::Undo(const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step) {
  return Move(undo, redo, current, step);
}

bool kvx_CChunkEditHistory::Redo(const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step) {
  return Move(redo, undo, current, step);
}

bool kvx_CChunkEditHistory::Move(std::deque<Kept>& from, std::deque<Kept>& to,
                                 const kvx_CUtilPtr<kvx_CUtilRyxChunk>& current, Step& step) {
  if (from.empty()) return false;
  const Step& last = from.back().step;
  // The other way round: the current chunk's entries gave way to the step's.
  to.push_back(
      {{current, last.parent, last.index, last.added, last.removed}, CountEntries(*current)});
  // The difference may wrap below zero, but the unsigned sum wraps back: 8 + (5 - 8) gives 5.
  entries += to.back().entries - from.back().entries;
  step = std::move(from.back().step);
  from.pop_back();
  return true;
}

void kvx_CChunkEditHistory::Clear() noexcept {
  undo.clear();
  redo.clear();
  entries = 0;
}

// Called once redo is empty, so entries then covers the undo side alone.
void kvx_CChunkEditHistory::Trim() noexcept {
  while (undo.size() > 1 && (undo.size() > MaxSteps || entries > MaxEntries)) {
    entries -= undo.front().entries;
    undo.pop_front();
  }
}
