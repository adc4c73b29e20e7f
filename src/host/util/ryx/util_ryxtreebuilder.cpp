#include "util/ryx/util_ryxtreebuilder_p.h"

#include <algorithm>
#include <utility>

namespace {
// Blocks of a run hold at least this, so that many small chunks or fields share one; larger
// ones are blocks of their own, which a run leaves as it moves on.
constexpr std::size_t kMinRunBytes = std::size_t(16) << 10;
constexpr std::size_t kOwnRunBytes = std::size_t(64) << 10;
// Sub-chunks of at most this many entries leave their run when they end (EndChunk): links of a
// deep chain gain, while moving an object's dozen entries would cost what its teardown saves.
// They stay folded there, without a chunk object.
constexpr std::size_t kMovedOut = 4;

// Moves count objects at from into the raw memory at to, leaving from raw memory.
template <class T>
void Relocate(T* from, std::size_t count, T* to) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    new (to + i) T(std::move(from[i]));
    from[i].~T();
  }
}
}  // namespace

template <class T>
void kvx_CUtilRyxTreeBuilder::Run<T>::Move(kvx_CUtilRyxArena& arena, std::size_t atLeast) {
  const std::size_t count = static_cast<std::size_t>(top - start);
  if (count > ~std::size_t(0) / (2 * sizeof(T)) || atLeast > ~std::size_t(0) / sizeof(T)) {
    throw std::bad_alloc();
  }
  const std::size_t capacity = std::max({kMinRunBytes / sizeof(T), 2 * count, atLeast});
  const std::size_t bytes = capacity * sizeof(T);
  void* own = bytes >= kOwnRunBytes ? arena.AllocBlock(bytes) : nullptr;
  T* moved = static_cast<T*>(own ? own : arena.Alloc(bytes));
  Relocate(start, count, moved);
  // A block of its own that held the open array alone holds nothing now.
  if (ownBlock && static_cast<void*>(start) == ownBlock) arena.FreeBlock(ownBlock);
  ownBlock = own;
  start = moved;
  top = moved + count;
  limit = moved + capacity;
}

kvx_CUtilRyxTreeBuilder::kvx_CUtilRyxTreeBuilder(const kvx_CUtilStr& context, std::size_t sizeHint)
    // A chunk tree takes about three times the bytes of its text.
    : context(context), sizeHint(sizeHint), arena(new kvx_CUtilRyxArena(sizeHint / 2 * 3 + 256)) {
  root = new (*arena) kvx_CUtilRyxChunk;
  root->context = context;
  levels.emplace_back(root.Get(), ++serials, 0);
  entries.emplace_back();
}

kvx_CUtilRyxTreeBuilder::~kvx_CUtilRyxTreeBuilder() = default;

void kvx_CUtilRyxTreeBuilder::EndField() {
  using Field = kvx_CUtilRyxField;
  // A field without items is made only when asked for (kvx_CUtilRyxChunk::GetField).
  if (items.empty()) return;
  kvx_CUtilRyxChunk& chunk = *levels.back().chunk;
  auto* field = new (*arena) Field;
  chunk.entries[chunk.count - 1].obj.Set(field);
  const std::size_t count = items.size();
  // The field's layout: its values, its kinds, then each string's length and bytes.
  auto* values = static_cast<Field::Value*>(arena->Alloc(
      count * (sizeof(Field::Value) + 1) + fieldStrings * Field::kLenBytes + fieldStrBytes));
  auto* kinds = reinterpret_cast<std::uint8_t*>(values + count);
  char* at = reinterpret_cast<char*>(kinds + count);
  // Every item as a number first, without a branch on its kind (a field's items are most often
  // all of one kind, its fields not), then the strings over them.
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&values[i], &items[i], sizeof values[i]);
    kinds[i] = items[i].kind;
  }
  for (std::size_t i = 0; fieldStrings && i < count; ++i) {
    const Item& item = items[i];
    if (item.kind != kStrBytesItem && item.kind != kvx_UtilRyxItemStr) continue;
    const char* from = item.kind == kStrBytesItem ? strBytes.data() + item.intVal : item.str;
    static_assert(sizeof item.len == Field::kLenBytes, "a string's length as the field keeps it");
    std::memcpy(at, &item.len, sizeof item.len);
    if (item.len) std::memcpy(at + Field::kLenBytes, from, item.len);
    values[i].str = at;
    kinds[i] = kvx_UtilRyxItemStr;
    at += Field::kLenBytes + item.len;
  }
  field->values = values;
  field->count = static_cast<std::uint32_t>(count);
}

bool kvx_CUtilRyxTreeBuilder::IsNextInSeries(Level& level, std::size_t depth,
                                             std::string_view name) {
  if (series.size() <= depth) series.resize(depth + 1);
  Series& ofDepth = series[depth];
  if (!level.seriesKept) {
    // The chunk's names so far, once: a chunk that grows this large is rare.
    level.seriesKept = true;
    ofDepth = Series();
    const kvx_CUtilRyxChunk& chunk = *level.chunk;
    for (std::uint32_t i = 0; i < chunk.count; ++i) {
      const std::string_view kept = chunk.entries[i].name.GetView();
      if (!ofDepth.IsNext(kept)) return false;
      ofDepth.Take(kept);
    }
  }
  return ofDepth.IsNext(name);
}

int kvx_CUtilRyxTreeBuilder::FindName(Level& level, std::string_view name) {
  const kvx_CUtilRyxChunk& chunk = *level.chunk;
  const auto nameOf = [&chunk](int i) { return chunk.entries[i].name.GetView(); };
  if (!level.index.IsBuilt()) {
    for (int i = 0; i < chunk.count; ++i) level.index.Add(nameOf(i), i);
  }
  return level.index.Find(name, nameOf);
}

bool kvx_CUtilRyxTreeBuilder::IsMarkedElseMark(Level& level, std::uint32_t number) {
  if (!level.runMarked) MarkShapeRun(level);
  if (marks[number] == level.serial) return true;
  Mark(level, number);
  return false;
}

void kvx_CUtilRyxTreeBuilder::MarkShapeRun(Level& level) {
  // The run's names all differ: they are the sibling's first ones.
  level.runMarked = true;
  for (int i = 0; i < level.shapeRun; ++i) {
    Mark(level, Intern(level.chunk->entries[i].name.GetView()));
  }
}

void kvx_CUtilRyxTreeBuilder::Mark(const Level& level, std::uint32_t number) {
  // The root's marks are never undone. Member by member: a copy of the whole would be read back
  // at once from two smaller stores.
  if (levels.size() > 1) {
    Undo& saved = undo.emplace_back();
    saved.number = number;
    saved.mark = marks[number];
  }
  marks[number] = level.serial;
}

namespace {
// The index of the entry named name, or -1, by a scan: for a duplicate's message.
int FindText(const kvx_CUtilRyxChunk& chunk, std::string_view name) {
  for (int i = 0; i < chunk.GetCount(); ++i) {
    if (chunk.GetName(i).GetView() == name) return i;
  }
  return -1;
}

// The order in which names that follow one another cannot repeat: shorter first, then by bytes
// (a0 ... a9, a10 ... is in order). Names are short: a loop beats a call.
bool IsBefore(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return false;
}

// A run in order (or in series) this long stops sharing its names: they are new names (a0, a1,
// ...) that no other chunk is likely to repeat, and a pool of them would only cost memory and
// misses.
constexpr int kSharedInOrder = 64;
// A chunk searches only once it holds such a run: it is large enough for an index then.
static_assert(kSharedInOrder >= kvx_CUtilRyxNameIndex::MinCount, "searches take the index");

// The series of a name: the name without its trailing digits (never empty, as a name begins
// with a letter or '_').
std::string_view SeriesOf(std::string_view name) noexcept {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  return name.substr(0, end);
}
}  // namespace

int kvx_CUtilRyxTreeBuilder::Series::IndexOf(std::string_view prefix) const noexcept {
  int at = 0;
  while (at < count && prefixes[at] != prefix) ++at;
  return at;
}

bool kvx_CUtilRyxTreeBuilder::Series::IsNext(std::string_view name) const noexcept {
  const int at = IndexOf(SeriesOf(name));
  return at < count ? IsBefore(lasts[at], name) : count < kKept;
}

void kvx_CUtilRyxTreeBuilder::Series::Take(std::string_view name) noexcept {
  const std::string_view of = SeriesOf(name);
  const int at = IndexOf(of);
  if (at == count) prefixes[count++] = of;
  lasts[at] = name;
}

namespace {
// Sets a string known to be empty, inline.
void SetEmpty(kvx_CUtilStr& to, const kvx_CUtilStr& from) noexcept {
  to.~kvx_CUtilStr();
  new (&to) kvx_CUtilStr(from);
}
}  // namespace

bool kvx_CUtilRyxTreeBuilder::IsInOrder(const kvx_CUtilRyxChunk& chunk, int index,
                                        std::string_view name) noexcept {
  const auto nameOf = [&chunk](int i) { return chunk.entries[i].name.GetView(); };
  // All of them when the chunk has just grown large; after that the others were checked.
  for (int i = index == kSharedInOrder ? 1 : index; i < index; ++i) {
    if (!IsBefore(nameOf(i - 1), nameOf(i))) return false;
  }
  return IsBefore(nameOf(index - 1), name);
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::Begin(std::string_view name, int line,
                                                               int col, bool isChunk,
                                                               int& firstIndex) {
  const std::size_t depth = levels.size() - 1;
  Level& level = levels.back();
  kvx_CUtilRyxChunk& chunk = *level.chunk;
  const int index = chunk.count;
  const kvx_CUtilStr* shared = nullptr;
  bool continuesShape = false;
  if (index < level.shape.count) {
    const kvx_CUtilStr& guess = level.shape.entries[index].name;
    const bool atRun = level.shapeRun == index;
    // Off the run a level checked by marks needs the name's number, which only the pool gives.
    if ((atRun || !level.byMarks) && kvx_CUtilRyxNamePool::IsSame(guess.GetView(), name)) {
      shared = &guess;
      continuesShape = atRun;
      level.shapeRun += atRun;
    }
  }
  // Order matters only to a large chunk: a small one checks its names by marks, and those of
  // an object follow no order as often as not, which would mispredict a check of each.
  if (level.inOrder && index >= kSharedInOrder) level.inOrder = IsInOrder(chunk, index, name);
  // Only a large chunk out of order needs its series: a small one checks its names by marks.
  if (!level.inOrder && level.inSeries && index >= kSharedInOrder) {
    level.inSeries = IsNextInSeries(level, depth, name);
  }
  const bool distinct = level.inOrder || level.inSeries;
  const bool ownName = !shared && distinct && index >= kSharedInOrder;
  std::uint32_t number = 0;
  if (!shared && !ownName) {
    number = Intern(name);
    shared = &names.At(number);
  }
  level.byMarks &= !ownName;
  int found = -1;
  if (level.byMarks && !continuesShape) {
    if (IsMarkedElseMark(level, number)) found = FindText(chunk, name);
  } else if (!distinct && !continuesShape) {
    found = FindName(level, name);
  }
  if (found >= 0) {
    firstIndex = found;
    return Status::Duplicate;
  }
  if (isChunk && depth >= static_cast<std::size_t>(kvx_CUtilRyxChunk::MaxDepth)) {
    return Status::TooDeep;
  }
  Run<Entry>& run = entries[depth];
  if (run.top == run.limit) run.Move(*arena, depth == 0 ? ProjectRoot(run.top - run.start) : 0);
  Entry* entry = new (run.Push(*arena)) Entry;
  chunk.entries = run.start;
  chunk.count = static_cast<std::uint32_t>(index + 1);
  if (ownName) {
    entry->name = kvx_CUtilStrPack::Make(ownNames, name);
  } else {
    SetEmpty(entry->name, *shared);
  }
  if (level.seriesKept && level.inSeries) series[depth].Take(entry->name.GetView());
  entry->hasContext = !context.IsEmpty();
  entry->line = static_cast<std::uint32_t>(line);
  entry->col = static_cast<std::uint32_t>(col);
  if (level.index.IsBuilt()) level.index.Add(name, index);
  if (isChunk) {
    // A chunk whose last one of its name at its depth was small is read into the builder's
    // object, to stay folded if it ends small too; any other is made at once, in front of what
    // it holds, as a teardown walks them.
    const Shape shape = ShapeOf(depth + 1, entry->name.GetEntry());
    const bool inBuilder = shapes.size() > depth && shape.count <= static_cast<int>(kMovedOut);
    kvx_CUtilRyxChunk* sub;
    if (inBuilder) {
      if (open.size() <= depth) open.resize(depth + 1);
      if (!open[depth]) open[depth] = new kvx_CUtilRyxChunk;
      sub = open[depth].Get();
    } else {
      sub = new (*arena) kvx_CUtilRyxChunk;
      Attach(*sub, level);
    }
    // Only now: a chunk whose allocation failed leaves an entry that tears down as a field.
    entry->isChunk = 1;
    if (entries.size() <= depth + 1) entries.emplace_back();
    entries[depth + 1].Open();
    levels.emplace_back(sub, ++serials, undo.size());
    levels.back().shape = shape;
    levels.back().inBuilder = inBuilder;
  }
  return Status::Ok;
}

void kvx_CUtilRyxTreeBuilder::Hand(kvx_CUtilRyxChunk& open, kvx_CUtilRyxChunk* made,
                                   Level& holder) noexcept {
  static_assert(kMovedOut <= kvx_CUtilRyxChunk::EntryObj::MaxFolded, "moved-out chunks fold");
  const Level& level = levels.back();
  if (!made) {
    Entry& entry = holder.chunk->entries[holder.chunk->count - 1];
    if (open.count) entry.obj.SetFolded(open.entries, static_cast<int>(open.count));
  } else {
    made->entries = open.entries;
    made->count = open.count;
    // Its made sub-chunks had the open chunk as their parent so far.
    for (std::uint32_t i = 0; level.madeSubs && i < made->count; ++i) {
      if (made->entries[i].isChunk) kvx_CUtilRyxChunk::SetParentOf(made->entries[i], made);
    }
    Attach(*made, holder);
  }
  open.entries = nullptr;
  open.count = 0;
}

void kvx_CUtilRyxTreeBuilder::Attach(kvx_CUtilRyxChunk& sub, Level& holder) noexcept {
  kvx_CUtilRyxChunk& parent = *holder.chunk;
  parent.entries[parent.count - 1].obj.Set(&sub);
  SetEmpty(sub.context, context);
  sub.parent = &parent;
  holder.madeSubs = true;
}

kvx_CUtilRyxTreeBuilder::Shape kvx_CUtilRyxTreeBuilder::ShapeOf(
    std::size_t depth, const kvx_CUtilStrEntry* name) const noexcept {
  if (shapes.size() < depth) return Shape{nullptr, 0, name};
  const Shapes& ofDepth = shapes[depth - 1];
  const int at = ofDepth.PlaceOf(name);
  if (at < Shapes::kKept) return ofDepth.kept[at];
  return Shape{ofDepth.kept[ofDepth.last].entries, ofDepth.kept[ofDepth.last].count, name};
}

std::size_t kvx_CUtilRyxTreeBuilder::ProjectRoot(std::size_t count) const noexcept {
  // From this many entries on, their bytes so far are a fair sample of the rest.
  constexpr std::size_t kSample = std::size_t(64) << 10;
  if (count < kSample || read == 0 || read >= sizeHint) return 0;
  // A tenth more, should the entries further on be shorter.
  return static_cast<std::size_t>(static_cast<double>(count) * sizeHint / read * 1.1);
}

kvx_CUtilRyxTreeBuilder::Status kvx_CUtilRyxTreeBuilder::BeginChunk(std::string_view name, int line,
                                                                    int col, int& firstIndex) {
  return Begin(name, line, col, true, firstIndex);
}

void kvx_CUtilRyxTreeBuilder::GetPlace(int index, int& line, int& col) const {
  const Entry& entry = levels.back().chunk->entries[index];
  line = static_cast<int>(entry.line);
  col = static_cast<int>(entry.col);
}

void kvx_CUtilRyxTreeBuilder::EndChunk() {
  const std::size_t depth = levels.size() - 1;
  const Level& level = levels.back();
  kvx_CUtilRyxChunk& chunk = *level.chunk;
  Run<Entry>& run = entries[depth];
  const std::size_t count = static_cast<std::size_t>(chunk.GetCount());
  const bool movesOut = depth > 0 && count > 0 && count <= kMovedOut;
  // What can fail comes first: the entries stay the open chunk's until the end.
  Entry* moved = movesOut ? arena->AllocArray<Entry>(count) : nullptr;
  const bool folds = level.inBuilder && count <= kMovedOut && !level.madeSubs;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> made(level.inBuilder && !folds ? new (*arena) kvx_CUtilRyxChunk
                                                                 : nullptr);
  if (movesOut) {
    // A small chunk's entries join the objects read after them, and the run starts over for
    // the next chunk at this depth: a tree then lies in a few streams of memory rather than
    // one a depth, which a deep tree's teardown would walk a miss at a time.
    Relocate(run.start, count, moved);
    chunk.entries = moved;
    run.top = run.start;
  } else {
    run.Close();
  }
  if (depth > 0) {
    if (shapes.size() < depth) shapes.resize(depth);
    Shapes& ofDepth = shapes[depth - 1];
    const kvx_CUtilStrEntry* name = level.shape.name;
    int at = ofDepth.PlaceOf(name);
    // A name not kept yet takes the place after the last one written, the kept ones in turn.
    if (at == Shapes::kKept) at = (ofDepth.last + 1) % Shapes::kKept;
    ofDepth.kept[at] = Shape{chunk.entries, chunk.GetCount(), name};
    ofDepth.last = at;
    if (level.inBuilder) Hand(chunk, made.Get(), levels[depth - 1]);
  }
  for (std::size_t i = undo.size(); i > level.undoStart; --i) {
    marks[undo[i - 1].number] = undo[i - 1].mark;
  }
  undo.resize(level.undoStart);
  levels.pop_back();
}

void kvx_CUtilRyxTreeBuilder::GetOpenChunk(kvx_CUtilStr& name, int& line, int& col) const {
  const kvx_CUtilRyxChunk& parent = *levels[levels.size() - 2].chunk;
  const Entry& entry = parent.entries[parent.count - 1];
  name = entry.name;
  line = static_cast<int>(entry.line);
  col = static_cast<int>(entry.col);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxTreeBuilder::Finish() {
  EndChunk();
  return std::move(root);
}

template struct kvx_CUtilRyxTreeBuilder::Run<kvx_CUtilRyxChunk::Entry>;
