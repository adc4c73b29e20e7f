#pragma once
// Where a chunk's entries stand in the chunk's text form as the writer lays it out (one entry a
// line, a sub-chunk "name {" and "}" around its entries, or "name {}" when it has none, nested
// entries indented by two blanks), so that a change of a few entries replaces their lines
// alone instead of the whole text. Knows no toolkit.
#include <string>
#include <vector>

#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

class kvx_CChunkEditLayout {
 public:
  // Names of sub-chunks from the root to a chunk; empty for the root.
  using Path = std::vector<kvx_CUtilStr>;

  // The chunk at path below root; null when a name on the way is missing or no sub-chunk.
  static kvx_CUtilRyxChunk* FindChunk(kvx_CUtilRyxChunk* root, const Path& path);
  // The lines that entries [from, from + count) of chunk take.
  static long CountLines(const kvx_CUtilRyxChunk& chunk, int from, int count);
  // The line (from 0) on which entry index of the chunk at path begins, or would begin if it
  // were inserted there; -1 when path names no chunk.
  static long FindLine(const kvx_CUtilRyxChunk& root, const Path& path, int index);
  // The text of entries [from, from + count) of chunk, indented for depth, every line ending
  // in '\n'.
  static std::string CalcText(const kvx_CUtilRyxChunk& chunk, int from, int count, int depth);
};
