#include "util/ryx/util_ryxtreebuilder.h"

#include <cstring>
#include <new>
#include <utility>

kvx_CUtilRyxTreeBuilder::kvx_CUtilRyxTreeBuilder(const kvx_CUtilStr& context, std::size_t sizeHint)
    // A chunk tree takes about three times the bytes of its text.
    : context(context), arena(new kvx_CUtilRyxArena(sizeHint / 2 * 3 + 256)) {
  levels.push_back(Level{0, {}});
}

kvx_CUtilRyxTreeBuilder::~kvx_CUtilRyxTreeBuilder() = default;

std::uint32_t kvx_CUtilRyxTreeBuilder::HashOf(const kvx_CUtilStr& shared) noexcept {
  const auto bits = reinterpret_cast<std::uintptr_t>(shared.GetEntry());
  return static_cast<std::uint32_t>((bits >> 4) * 0x9E3779B97F4A7C15ULL >> 32);
}

const kvx_CUtilStr& kvx_CUtilRyxTreeBuilder::SharedName(std::string_view name, bool& inShape) {
  const std::size_t depth = levels.size() - 1;
  const std::size_t position = pending.size() - levels.back().start;
  if (depth < shapes.size() && position < shapes[depth].count) {
    const kvx_CUtilStr& guess = shapes[depth].entries[position].name;
    inShape = guess.GetView() == name;
    if (inShape) return guess;
  }
  inShape = false;
  return names.Intern(name);
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::Begin(std::string_view name, int line,
                                                               int col, bool isChunk,
                                                               int& firstIndex) {
  Level& level = levels.back();
  bool inShape = false;
  const kvx_CUtilStr& shared = SharedName(name, inShape);
  const std::size_t levelCount = pending.size() - level.start;
  // Names are shared, so equal names are the same string. A name that continues the run of
  // the shape differs from every name before it, as the shape's names do.
  const bool continuesShape = inShape && level.shapeRun == levelCount;
  if (continuesShape) ++level.shapeRun;
  const auto isShared = [this, &level, &shared](int i) {
    return pending[level.start + i].name.GetEntry() == shared.GetEntry();
  };
  int found = -1;
  if (!continuesShape && level.index.IsBuilt()) {
    found = level.index.Find(HashOf(shared), isShared);
  } else if (!continuesShape) {
    for (std::size_t i = 0; i < levelCount && found < 0; ++i) {
      if (isShared(static_cast<int>(i))) found = static_cast<int>(i);
    }
  }
  if (found >= 0) {
    firstIndex = found;
    return Status::Duplicate;
  }
  if (isChunk && GetDepth() >= kvx_CUtilRyxChunk::MaxDepth) return Status::TooDeep;
  kvx_CUtilRyxChunk::Entry& entry = pending.emplace_back();
  entry.name = shared;
  entry.context = context;
  entry.line = line;
  entry.col = static_cast<std::uint32_t>(col);
  entry.isChunk = isChunk;
  if (level.index.IsBuilt()) {
    level.index.Add(HashOf(entry.name), static_cast<int>(levelCount));
  } else if (levelCount + 1 >= kvx_CUtilRyxNameIndex::MinCount) {
    for (std::size_t i = 0; i <= levelCount; ++i) {
      level.index.Add(HashOf(pending[level.start + i].name), static_cast<int>(i));
    }
  }
  if (isChunk) {
    levels.push_back(Level{pending.size(), {}});
  } else {
    items.clear();
    strBytes.clear();
  }
  return Status::Ok;
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::BeginField(std::string_view name, int line,
                                                                    int col, int& firstIndex) {
  return Begin(name, line, col, false, firstIndex);
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::BeginChunk(std::string_view name, int line,
                                                                    int col, int& firstIndex) {
  return Begin(name, line, col, true, firstIndex);
}

void kvx_CUtilRyxTreeBuilder::GetPlace(int index, int& line, int& col) const {
  const kvx_CUtilRyxChunk::Entry& entry = pending[levels.back().start + index];
  line = entry.line;
  col = static_cast<int>(entry.col);
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::AddStr(std::size_t start) {
  if (strBytes.size() > kvx_CUtilRyxField::MaxStrBytes) return Status::TooLong;
  items.push_back({start, static_cast<std::uint32_t>(strBytes.size() - start), kvx_UtilRyxItemStr});
  return Status::Ok;
}

void kvx_CUtilRyxTreeBuilder::AddInt(std::int64_t value) {
  items.push_back({static_cast<std::uint64_t>(value), 0, kvx_UtilRyxItemInt});
}

void kvx_CUtilRyxTreeBuilder::AddReal(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  items.push_back({bits, 0, kvx_UtilRyxItemReal});
}

void kvx_CUtilRyxTreeBuilder::EndField() {
  using FieldItem = kvx_CUtilRyxField::Item;
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new (*arena) kvx_CUtilRyxField);
  if (!items.empty()) {
    auto* block = arena->AllocArray<FieldItem>(items.size());
    char* bytes = strBytes.empty() ? nullptr : arena->AllocArray<char>(strBytes.size());
    if (bytes) std::memcpy(bytes, strBytes.data(), strBytes.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& from = items[i];
      FieldItem& to = block[i];
      to.len = from.len;
      to.kind = from.kind;
      if (from.kind == kvx_UtilRyxItemStr) {
        to.str = bytes + from.bits;
      } else {
        std::memcpy(&to.intVal, &from.bits, sizeof from.bits);
      }
    }
    field->items = block;
    field->count = static_cast<int>(items.size());
    field->capacity = field->count;
  }
  pending.back().obj = field.Get();
}

kvx_CUtilRyxChunk* kvx_CUtilRyxTreeBuilder::MakeChunk() {
  const std::size_t start = levels.back().start;
  const std::size_t count = pending.size() - start;
  auto* block = count ? arena->AllocArray<kvx_CUtilRyxChunk::Entry>(count) : nullptr;
  auto* chunk = new (*arena) kvx_CUtilRyxChunk;
  for (std::size_t i = 0; i < count; ++i) {
    kvx_CUtilRyxChunk::Entry* entry =
        new (block + i) kvx_CUtilRyxChunk::Entry(std::move(pending[start + i]));
    if (entry->isChunk) static_cast<kvx_CUtilRyxChunk*>(entry->obj.Get())->parent = chunk;
  }
  chunk->entries = block;
  chunk->count = static_cast<int>(count);
  chunk->capacity = chunk->count;
  const std::size_t depth = levels.size() - 1;
  if (shapes.size() <= depth) shapes.resize(depth + 1);
  shapes[depth] = Shape{block, count};
  pending.resize(start);
  levels.pop_back();
  return chunk;
}

void kvx_CUtilRyxTreeBuilder::EndChunk() {
  kvx_CUtilRyxChunk* chunk = MakeChunk();
  pending.back().obj = chunk;
}

void kvx_CUtilRyxTreeBuilder::GetOpenChunk(kvx_CUtilStr& name, int& line, int& col) const {
  const kvx_CUtilRyxChunk::Entry& entry = pending[levels.back().start - 1];
  name = entry.name;
  line = entry.line;
  col = static_cast<int>(entry.col);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxTreeBuilder::Finish() {
  return MakeChunk();
}
