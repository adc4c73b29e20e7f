/*
 * Works out line numbers and text for entries by walking the chunk tree, never by searching the
 * document's text. CountLines is the measure for the rest: FindLine adds up what stands above an
 * entry, and CalcText sizes its indented output by it. The numbers hold only while
 * kvx_CUtilRyxWork::WriteText lays chunks out the same way.
 */
#include "chunkedit_layout.h"

#include "util/ryx/util_ryxwork.h"

kvx_CUtilRyxChunk* kvx_CChunkEditLayout::FindChunk(kvx_CUtilRyxChunk* root, const Path& path) {
  kvx_CUtilRyxChunk* chunk = root;
  for (const kvx_CUtilStr& name : path) {
    if (!chunk) return nullptr;
    chunk = chunk->FindChunk(name.GetView());
  }
  return chunk;
}

long kvx_CChunkEditLayout::CountLines(const kvx_CUtilRyxChunk& chunk, int from, int count) {
  long lines = 0;
  for (int i = from; i < from + count; ++i) {
    const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i);
    // A sub-chunk with two fields takes 2 + 2 = 4 lines, an empty one a single line.
    lines += sub && sub->GetCount() ? 2 + CountLines(*sub, 0, sub->GetCount()) : 1;
  }
  return lines;
}

long kvx_CChunkEditLayout::FindLine(const kvx_CUtilRyxChunk& root, const Path& path, int index) {
  const kvx_CUtilRyxChunk* chunk = &root;
  long line = 0;
  for (const kvx_CUtilStr& name : path) {
    const int at = chunk->FindIndex(name.GetView());
    if (at < 0 || !chunk->IsChunk(at)) return -1;
    line += CountLines(*chunk, 0, at) + 1;  // the entries above, then "name {"
    chunk = chunk->GetChunk(at);
  }
  return line + CountLines(*chunk, 0, index);
}

std::string kvx_CChunkEditLayout::CalcText(const kvx_CUtilRyxChunk& chunk, int from, int count,
                                           int depth) {
  if (depth == 0 && from == 0 && count == chunk.GetCount()) {
    std::string text;
    kvx_CUtilRyxWork::WriteText(text, &chunk, false);
    return text;
  }
  kvx_CUtilPtr<kvx_CUtilRyxChunk> part(new kvx_CUtilRyxChunk());
  for (int i = 0; i < count; ++i) {
    part->InsertCopy(nullptr, {}, i, chunk.GetName(from + i), chunk, from + i);
  }
  std::string flat;
  kvx_CUtilRyxWork::WriteText(flat, part.Get(), false);
  if (depth == 0) return flat;
  const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
  std::string text;
  text.reserve(flat.size() + indent.size() * static_cast<std::size_t>(CountLines(*part, 0, count)));
  for (std::size_t start = 0; start < flat.size();) {
    // Needs a '\n' at the end of flat: npos + 1 is 0, which would send start back to the
    // beginning.
    const std::size_t end = flat.find('\n', start) + 1;
    text += indent;
    text.append(flat, start, end - start);
    start = end;
  }
  return text;
}
