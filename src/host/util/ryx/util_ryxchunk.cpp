/*
 * Keeps an ordered list of uniquely named entries, each a field or a sub-chunk, and carries out
 * the lookups, edits, copies and comparisons on it. A sub-chunk may be held folded, as bare
 * entries behind its parent's entry, and becomes an object when GetChunk first asks for it; walks
 * that merely read go over a View, which looks the same for both forms. Insertions first pass the
 * name and nesting checks, which report to the handler, and then end in InsertEntry, which does
 * all that can fail before it changes anything. Whoever changes the entries must keep the name
 * index, the contexts and the sub-chunks' parent links in step with them.
 */
#include "util/ryx/util_ryxchunk.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "util/cont/util_array.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_rawblock.h"
#include "util/stream/util_textstreampos.h"

namespace {
// Plain ASCII ranges rather than the library's character tests, so the locale has no say in what a
// name is.
bool IsNameStart(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNamePart(char c) noexcept {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}
// A field not made yet is empty, and equals every empty field.
bool IsEqualField(const kvx_CUtilRyxField* a, const kvx_CUtilRyxField* b) noexcept {
  if (a && b) return a->IsEqual(*b);
  return (a ? a->GetCount() : 0) == 0 && (b ? b->GetCount() : 0) == 0;
}
}  // namespace

static_assert(sizeof(kvx_CUtilRyxChunk) == 7 * sizeof(void*), "a chunk stays at seven words");

// Packs the address of the folded entries and their number into one word, the number in the low
// bits that the alignment of Entry leaves zero. count must not exceed kTag, or it would run into
// the address. The new word is in place before the old content is released.
void kvx_CUtilRyxChunk::EntryObj::SetFolded(Entry* folded, int count) noexcept {
  static_assert(alignof(Entry) > kTag, "the tag fits below an entry's address");
  Release(std::exchange(
      bits, reinterpret_cast<std::uintptr_t>(folded) | static_cast<std::uintptr_t>(count)));
}

void kvx_CUtilRyxChunk::EntryObj::ReleaseFolded(std::uintptr_t held) noexcept {
  // Masks the two parts of the word apart again. The entries are destroyed but their memory is not
  // freed here: it belongs to the arena.
  Entry* const folded = reinterpret_cast<Entry*>(held & ~kTag);
  for (std::uintptr_t i = 0; i < (held & kTag); ++i) folded[i].~Entry();
}

const kvx_CUtilStr& kvx_CUtilRyxChunk::View::ContextOf(int index) const noexcept {
  // Gives the empty case something that outlives the call, as the result is a reference.
  static const kvx_CUtilStr none;
  // Contexts are kept in one of two ways: an array with one for each entry, or a single string for
  // the whole chunk and a flag in each entry that says whether it applies. The array wins when it
  // exists.
  if (contexts) return (*contexts)[index];
  return entries[index].hasContext ? *context : none;
}

// A sub-chunk that is an object answers for itself. For a folded one the view is put together from
// the parent's entry, with the parent's context and no array, so looking into it makes nothing.
kvx_CUtilRyxChunk::View kvx_CUtilRyxChunk::View::SubView(int index) const noexcept {
  const EntryObj& obj = entries[index].obj;
  if (const auto* made = static_cast<const kvx_CUtilRyxChunk*>(obj.Get())) return made->GetView();
  return {obj.GetFolded(), obj.GetFoldedCount(), context, nullptr};
}

kvx_CUtilRyxChunk::~kvx_CUtilRyxChunk() {
  Clear();
}

bool kvx_CUtilRyxChunk::IsName(std::string_view name) noexcept {
  if (name.empty() || !IsNameStart(name.front())) return false;
  return std::all_of(name.begin() + 1, name.end(), IsNamePart);
}

// The bounds check behind the public accessors: an index outside 0 to count - 1 throws. Methods
// that have passed it may then use entries[index] directly.
const kvx_CUtilRyxChunk::Entry& kvx_CUtilRyxChunk::EntryAt(int index) const {
  if (index < 0 || index >= count) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxChunk entry", "kvx_CUtilRyxChunk", GetCount(),
                                   index);
  }
  return entries[index];
}

const kvx_CUtilStr& kvx_CUtilRyxChunk::GetName(int index) const {
  return EntryAt(index).name;
}

bool kvx_CUtilRyxChunk::IsChunk(int index) const {
  return EntryAt(index).isChunk;
}

// An entry read as an empty field may have no object yet; the first request makes one and keeps it
// in the entry, so later calls give the same pointer. This method can therefore allocate although
// it is const. An entry that is a sub-chunk gives null.
kvx_CUtilRyxField* kvx_CUtilRyxChunk::GetField(int index) const {
  const Entry& entry = EntryAt(index);
  if (entry.isChunk) return nullptr;
  if (!entry.obj.Get()) entry.obj.Set(new kvx_CUtilRyxField);
  return static_cast<kvx_CUtilRyxField*>(entry.obj.Get());
}

kvx_CUtilRyxChunk* kvx_CUtilRyxChunk::GetChunk(int index) const {
  const Entry& entry = EntryAt(index);
  if (!entry.isChunk) return nullptr;
  if (!entry.obj.Get()) MakeSubChunk(entry);
  return static_cast<kvx_CUtilRyxChunk*>(entry.obj.Get());
}

// Does nothing for a folded sub-chunk, which has no object to hold the link; MakeSubChunk sets it
// when the object is made.
void kvx_CUtilRyxChunk::SetParentOf(const Entry& entry, kvx_CUtilRyxChunk* parent) noexcept {
  if (auto* sub = static_cast<kvx_CUtilRyxChunk*>(entry.obj.Get())) sub->parent = parent;
}

void kvx_CUtilRyxChunk::MakeSubChunk(const Entry& entry) const {
  // Folded entries lie in the arena of the tree this chunk is in: the new chunk holds it too.
  kvx_CUtilRyxArena* const arena =
      entry.obj.GetFoldedCount() ? kvx_CUtilRyxArena::ArenaOf(this) : nullptr;
  // Both forms of new come before any change, so if memory runs out the entry simply stays folded.
  auto* const sub = arena ? new (*arena) kvx_CUtilRyxChunk : new kvx_CUtilRyxChunk;
  sub->entries = entry.obj.GetFolded();
  sub->count = static_cast<std::uint32_t>(entry.obj.GetFoldedCount());
  // The folded entries' flags refer to this chunk's context, as SubView shows, so the new object
  // needs the same string for them to mean the same.
  sub->context = context;
  sub->parent = const_cast<kvx_CUtilRyxChunk*>(this);
  // The new chunk has taken over the same Entry objects in place, not copies of them, so from here
  // on they are its to destroy.
  entry.obj.Unfold(sub);
}

// Gives the position of name, or -1. Short chunks are searched from the front; from MinCount
// entries on, an index of the names is built at the first search and kept until a change of
// positions or names drops it. A search may therefore allocate.
int kvx_CUtilRyxChunk::FindIndex(std::string_view name) const {
  if (count < kvx_CUtilRyxNameIndex::MinCount) {
    for (int i = 0; i < count; ++i) {
      if (entries[i].name.GetView() == name) return i;
    }
    return -1;
  }
  if (!nameIndex) {
    // Filled in a local first: if adding a name throws, the chunk has no index rather than an
    // incomplete one.
    std::unique_ptr<kvx_CUtilRyxNameIndex> index(new kvx_CUtilRyxNameIndex);
    for (int i = 0; i < count; ++i) index->Add(entries[i].name.GetView(), i);
    nameIndex = std::move(index);
  }
  return nameIndex->Find(name, [this](int i) { return entries[i].name.GetView(); });
}

kvx_CUtilRyxField* kvx_CUtilRyxChunk::FindField(std::string_view name) const {
  const int index = FindIndex(name);
  return index < 0 ? nullptr : GetField(index);
}

kvx_CUtilRyxChunk* kvx_CUtilRyxChunk::FindChunk(std::string_view name) const {
  const int index = FindIndex(name);
  return index < 0 ? nullptr : GetChunk(index);
}

// The number of chunks above this one: 0 for a root, 1 for its direct sub-chunks.
int kvx_CUtilRyxChunk::CalcDepth() const noexcept {
  int depth = 0;
  for (const kvx_CUtilRyxChunk* up = parent; up; up = up->parent) ++depth;
  return depth;
}

int kvx_CUtilRyxChunk::CalcHeight() const noexcept {
  return HeightOf(GetView());
}

// The levels of sub-chunks below the view: 0 when it holds just fields, 1 when its sub-chunks hold
// none themselves. Working on views keeps folded sub-chunks folded.
int kvx_CUtilRyxChunk::HeightOf(const View& view) noexcept {
  int height = 0;
  for (int i = 0; i < view.count; ++i) {
    if (view.entries[i].isChunk) height = std::max(height, 1 + HeightOf(view.SubView(i)));
  }
  return height;
}

int kvx_CUtilRyxChunk::GetLine(int index) const {
  return EntryAt(index).line;
}

int kvx_CUtilRyxChunk::GetCol(int index) const {
  return EntryAt(index).col;
}

const kvx_CUtilStr& kvx_CUtilRyxChunk::GetContext(int index) const {
  // Called for its bounds check alone, as ContextOf makes none.
  EntryAt(index);
  return ContextOf(index);
}

bool kvx_CUtilRyxChunk::IsSharedContext(const kvx_CUtilStr& entryContext) const noexcept {
  // An entry has the chunk's context only once the chunk has one: without, it takes this one.
  return entryContext.IsEmpty() || context.IsEmpty() || entryContext == context;
}

// Call this only where IsSharedContext holds: otherwise replacing the chunk's string would change
// the context of the entries that already share it. An empty context leaves the string alone and
// just clears the entry's flag.
void kvx_CUtilRyxChunk::ShareContext(Entry& entry, const kvx_CUtilStr& entryContext) noexcept {
  if (!entryContext.IsEmpty()) context = entryContext;
  entry.hasContext = !entryContext.IsEmpty();
}

// Spreads the shared string out to one context for each entry. The one place to spare lets
// InsertEntry add the new entry's context without another allocation.
std::unique_ptr<kvx_CUtilArray<kvx_CUtilStr>> kvx_CUtilRyxChunk::CalcContexts() const {
  std::unique_ptr<kvx_CUtilArray<kvx_CUtilStr>> all(new kvx_CUtilArray<kvx_CUtilStr>);
  all->SetCapacity(count + 1);
  for (int i = 0; i < count; ++i) all->Append(ContextOf(i));
  return all;
}

kvx_CUtilStr kvx_CUtilRyxChunk::CalcInfo(int index) const {
  const Entry& entry = EntryAt(index);
  if (entry.line <= 0) return kvx_CUtilStr();
  return kvx_CUtilTextStreamPos(static_cast<int>(entry.line), static_cast<int>(entry.col))
      .CalcStd(ContextOf(index));
}

void kvx_CUtilRyxChunk::SetPlace(int index, const kvx_CUtilStr& placeContext, int line, int col) {
  EntryAt(index);
  // The first context that differs from the chunk's ends the sharing. The array is made before the
  // entry is touched, so a failed allocation changes nothing.
  if (!contexts && !IsSharedContext(placeContext)) contexts = CalcContexts();
  Entry& entry = entries[index];
  if (contexts) {
    (*contexts)[index] = placeContext;
  } else {
    ShareContext(entry, placeContext);
  }
  // Negative numbers are stored as 0, since the members are unsigned.
  entry.line = static_cast<std::uint32_t>(std::max(line, 0));
  entry.col = static_cast<std::uint32_t>(std::max(col, 0));
}

// except is the position that may already have the name: Rename passes the entry's own, so that
// giving an entry its present name succeeds. Insertions pass -1, which no found position equals.
bool kvx_CUtilRyxChunk::CheckNewName(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                     const kvx_CUtilStr& name, int except) const {
  if (!IsName(name.GetView())) {
    kvx_CUtilMsgHandler::ReportOrThrow(
        handler, kvx_UtilSeverityError, "util/ryx/util_ryxchunk.bad_name",
        "\"[1]\" is no entry name: a name is a letter or '_' followed by "
        "letters, digits and '_'",
        info, {name});
    return false;
  }
  const int found = FindIndex(name.GetView());
  if (found >= 0 && found != except) {
    kvx_CUtilMsgHandler::ReportOrThrow(
        handler, kvx_UtilSeverityError, "util/ryx/util_ryxchunk.duplicate_name",
        "The chunk already has an entry named \"[1]\"", info, {name});
    return false;
  }
  return true;
}

bool kvx_CUtilRyxChunk::CheckNewChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                      const kvx_CUtilRyxChunk* chunk) const {
  const char* code = nullptr;
  const char* text = nullptr;
  bool isSelfOrAncestor = false;
  // Walks from this chunk to its root. Putting one of these chunks below itself would close a
  // ring, and walks along parent, such as CalcDepth, would not end.
  for (const kvx_CUtilRyxChunk* up = this; up && chunk; up = up->parent) {
    isSelfOrAncestor = isSelfOrAncestor || up == chunk;
  }
  if (!chunk) {
    code = "util/ryx/util_ryxchunk.null_entry";
    text = "A null chunk cannot be inserted";
  } else if (chunk->parent) {
    // Tested before the ring: of the chunks on the way up only the root has no parent, so it is
    // the one that can be reported as inside itself.
    code = "util/ryx/util_ryxchunk.has_parent";
    text = "The chunk is a sub-chunk elsewhere already; insert a copy of it";
  } else if (isSelfOrAncestor) {
    code = "util/ryx/util_ryxchunk.inside_itself";
    text = "A chunk cannot be inserted into itself";
  } else if (CalcDepth() + 1 + chunk->CalcHeight() > MaxDepth) {
    // Example: this chunk at depth 2 puts the new one at depth 3, and with a height of 1 its
    // deepest sub-chunk at 4, which is what MaxDepth is compared with.
    code = "util/ryx/util_ryxchunk.too_deep";
    text = "Sub-chunks would nest deeper than [1] levels";
  } else {
    return true;
  }
  // The limit is passed with each of these reports, though only the text for too_deep has a place
  // for it.
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, code, text, info,
                                     {kvx_CUtilStr(std::to_string(MaxDepth))});
  return false;
}

// Entries that lie in an arena count as having no room, whatever their number, as there is no head
// with a capacity in front of them. The first growth thus moves them to a block of the chunk's
// own.
bool kvx_CUtilRyxChunk::HasRoomFor(int minCapacity) const noexcept {
  return ownBlock && Head().capacity >= static_cast<std::size_t>(minCapacity);
}

// Doubles, so that a row of appends moves the entries rarely, but gives at least 4 and at least
// what is asked: from 4, a request for 5 gives 8 and one for 20 gives 20. The sum is done in long
// long, where doubling an int cannot overflow.
int kvx_CUtilRyxChunk::CalcGrownCapacity(int minCapacity) const {
  const long long grown = std::max({2LL * GetCapacity(), static_cast<long long>(minCapacity), 4LL});
  if (grown > std::numeric_limits<int>::max()) throw std::bad_alloc();
  return static_cast<int>(grown);
}

// Takes ownership of block, which must have room for newCapacity entries behind its head, and at
// least for the present count.
void kvx_CUtilRyxChunk::MoveToBlock(void* block, int newCapacity) noexcept {
  auto* head = static_cast<BlockHead*>(block);
  head->capacity = static_cast<std::size_t>(newCapacity);
  auto* moved = reinterpret_cast<Entry*>(head + 1);
  // Entries move without throwing: they hold only counted pointers and numbers.
  for (int i = 0; i < count; ++i) {
    new (moved + i) Entry(std::move(entries[i]));
    entries[i].~Entry();
  }
  // Must come before entries changes, because Head() is found from it. Entries in an arena have no
  // block to free.
  if (ownBlock) kvx_SysFreeArray(&Head());
  entries = moved;
  ownBlock = 1;
}

void kvx_CUtilRyxChunk::EnsureOwnBlock(int minCapacity) {
  if (HasRoomFor(minCapacity)) return;
  const int newCapacity = CalcGrownCapacity(minCapacity);
  kvx_CUtilRawBlock block(BlockBytes(newCapacity));
  MoveToBlock(block.Release(), newCapacity);
}

// entryContext is a copy: it may be one of the contexts that the growth below moves.
void kvx_CUtilRyxChunk::InsertEntry(int index, Entry&& entry, kvx_CUtilStr entryContext) {
  if (count == std::numeric_limits<int>::max()) throw std::bad_alloc();
  // Whatever can fail comes before the first change: a larger block, held aside until then,
  // the contexts' growth, and the name index's growth (an index that missed the new entry
  // would hide it from every search).
  const bool grow = !HasRoomFor(count + 1);
  // Doubling here keeps the later MoveToBlock free of failures: it just receives a block that is
  // already paid for.
  const int newCapacity = grow ? CalcGrownCapacity(count + 1) : GetCapacity();
  kvx_CUtilRawBlock block(grow ? BlockBytes(newCapacity) : 0);
  std::unique_ptr<kvx_CUtilArray<kvx_CUtilStr>> spilled;
  // An array with a place to spare needs no growth, and one about to be made by CalcContexts comes
  // with that place.
  if (contexts && contexts->GetCapacity() == count) {
    contexts->SetCapacity(CalcGrownCapacity(count + 1));
  } else if (!contexts && !IsSharedContext(entryContext)) {
    spilled = CalcContexts();
  }
  // An insertion before the end shifts the positions that the index stores, so the index is
  // dropped and the next search builds it again. An append leaves them valid and just adds one.
  if (index != count) {
    nameIndex.reset();
  } else if (nameIndex) {
    nameIndex->Add(entry.name.GetView(), index);
  }
  // Nothing from here on allocates, so the entries, the contexts and the index change together.
  if (grow) MoveToBlock(block.Release(), newCapacity);
  if (spilled) contexts = std::move(spilled);
  if (contexts) {
    contexts->Insert(index, entryContext);
  } else {
    ShareContext(entry, entryContext);
  }
  if (index == count) {
    new (entries + count) Entry(std::move(entry));
  } else {
    // The slot at count is raw memory, so the last entry is constructed there, while the others
    // are assigned into slots that hold objects. Inserting at 1 of 4: entry 3 is built in slot 4,
    // then 2 moves to 3 and 1 to 2, and the new entry goes into slot 1. Moving from the back keeps
    // entries from being overwritten before they have moved.
    new (entries + count) Entry(std::move(entries[count - 1]));
    std::move_backward(entries + index, entries + count - 1, entries + count);
    entries[index] = std::move(entry);
  }
  ++count;
  // Left until the entry is in place, so that a failed insertion leaves the caller's chunk without
  // a parent.
  if (entries[index].isChunk) SetParentOf(entries[index], this);
}

namespace {
// Unlike EntryAt this accepts index == count, which appends.
void CheckInsertIndex(int index, int count) {
  if (index < 0 || index > count) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxChunk entry", "Insert", count, index);
  }
}
}  // namespace

// The local pointer keeps the new field alive until the entry holds its own reference, which is
// what keeps the returned pointer valid. When the insertion is refused the field goes with the
// local pointer, and the result is null.
kvx_CUtilRyxField* kvx_CUtilRyxChunk::AddField(kvx_CUtilMsgHandler* handler,
                                               const kvx_CUtilStr& info, const kvx_CUtilStr& name) {
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  return InsertField(handler, info, count, name, field.Get()) ? field.Get() : nullptr;
}

kvx_CUtilRyxChunk* kvx_CUtilRyxChunk::AddChunk(kvx_CUtilMsgHandler* handler,
                                               const kvx_CUtilStr& info, const kvx_CUtilStr& name) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk(new kvx_CUtilRyxChunk);
  return InsertChunk(handler, info, count, name, chunk.Get()) ? chunk.Get() : nullptr;
}

// Checks the index first, which throws, then the name, then the field; with several faults the
// first of them is what the caller learns.
bool kvx_CUtilRyxChunk::InsertField(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                    int index, const kvx_CUtilStr& name, kvx_CUtilRyxField* field) {
  CheckInsertIndex(index, count);
  if (!CheckNewName(handler, info, name, -1)) return false;
  if (!field) {
    kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError,
                                       "util/ryx/util_ryxchunk.null_entry",
                                       "A null field cannot be inserted", info);
    return false;
  }
  Entry entry;
  entry.name = name;
  entry.obj.Set(field);
  InsertEntry(index, std::move(entry), kvx_CUtilStr());
  return true;
}

bool kvx_CUtilRyxChunk::InsertChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                    int index, const kvx_CUtilStr& name, kvx_CUtilRyxChunk* chunk) {
  CheckInsertIndex(index, count);
  if (!CheckNewName(handler, info, name, -1) || !CheckNewChunk(handler, info, chunk)) {
    return false;
  }
  Entry entry;
  entry.name = name;
  entry.obj.Set(chunk);
  entry.isChunk = true;
  InsertEntry(index, std::move(entry), kvx_CUtilStr());
  return true;
}

bool kvx_CUtilRyxChunk::InsertCopy(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                   int index, const kvx_CUtilStr& name,
                                   const kvx_CUtilRyxChunk& source, int sourceIndex) {
  source.EntryAt(sourceIndex);  // checked first
  CheckInsertIndex(index, count);
  if (!CheckNewName(handler, info, name, -1)) return false;
  // A complete copy exists before this chunk changes, so source may be this chunk or one that
  // contains it. A copied sub-chunk is new and has no parent, which leaves the nesting limit as
  // the one check below that it can fail.
  Entry entry = CopyEntry(source.GetView(), sourceIndex);
  if (entry.isChunk &&
      !CheckNewChunk(handler, info, static_cast<kvx_CUtilRyxChunk*>(entry.obj.Get()))) {
    return false;
  }
  entry.name = name;
  InsertEntry(index, std::move(entry), source.ContextOf(sourceIndex));
  return true;
}

// Copies an entry with all below it, and its line and column. The context is not part of the
// result; callers pass it to InsertEntry separately. A field without an object stays without one
// in the copy.
kvx_CUtilRyxChunk::Entry kvx_CUtilRyxChunk::CopyEntry(const View& from, int index) {
  const Entry& source = from.entries[index];
  Entry entry;
  entry.name = source.name;
  entry.line = source.line;
  entry.col = source.col;
  entry.isChunk = source.isChunk;
  if (source.isChunk) {
    entry.obj.Set(CopyOf(from.SubView(index)).Get());
  } else if (const kvx_CUtilRyxField* field = from.FieldIfMade(index)) {
    entry.obj.Set(field->CalcCopy().Get());
  }
  return entry;
}

bool kvx_CUtilRyxChunk::Rename(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                               const kvx_CUtilStr& name) {
  EntryAt(index);
  if (!CheckNewName(handler, info, name, index)) return false;
  entries[index].name = name;
  // The index was built from the old name and would still find the entry under it.
  nameIndex.reset();
  return true;
}

void kvx_CUtilRyxChunk::Remove(int index) {
  EntryAt(index);
  // Out of the array first: releasing the entry may delete things that look at this chunk.
  Entry removed(std::move(entries[index]));
  // Closes the gap from the front: removing 0 of 3 moves 1 to 0 and 2 to 1. Slot 2 then holds a
  // moved-from entry, which is destroyed next.
  std::move(entries + index + 1, entries + count, entries + index);
  entries[count - 1].~Entry();
  --count;
  if (contexts) contexts->Remove(index);
  nameIndex.reset();
  // Someone else may still hold the sub-chunk. Without a parent it counts as a root, and
  // CheckNewChunk lets it be inserted again.
  if (removed.isChunk) SetParentOf(removed, nullptr);
}

void kvx_CUtilRyxChunk::Clear() noexcept {
  nameIndex.reset();
  // The chunk is empty before the first release, so that nothing a release reaches sees an
  // entry half gone. Releasing a field or sub-chunk waits on a load of it: asking some entries
  // ahead lets those loads overlap, as a large tree lies far outside the cache.
  void* const block = ownBlock ? &Head() : nullptr;
  // Follows the line that asks Head(), which needs entries to be still set.
  Entry* const released = std::exchange(entries, nullptr);
  const int releasedCount = GetCount();
  count = 0;
  constexpr int kAhead = 16;
  for (int i = 0; i < releasedCount; ++i) {
    if (i + kAhead < releasedCount) __builtin_prefetch(released[i + kAhead].obj.GetAddress(), 1);
    Entry& entry = released[i];
    // A sub-chunk that is held elsewhere lives on after its entry, and must not point to a chunk
    // that may be on its way to deletion.
    if (entry.isChunk) SetParentOf(entry, nullptr);
    entry.~Entry();
  }
  // Entries in an arena were destroyed above like the others, but their memory stays with the
  // arena.
  if (block) kvx_SysFreeArray(block);
  ownBlock = 0;
  contexts.reset();
  context = kvx_CUtilStr();
}

bool kvx_CUtilRyxChunk::IsEqual(const kvx_CUtilRyxChunk& other) const noexcept {
  return AreEqual(GetView(), other.GetView());
}

// Compares names, kinds and contents in order, so the same entries in another order are unequal.
// Lines, columns and contexts do not count, nor does it matter whether a sub-chunk is folded on
// one side.
bool kvx_CUtilRyxChunk::AreEqual(const View& a, const View& b) noexcept {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const Entry& entryA = a.entries[i];
    const Entry& entryB = b.entries[i];
    if (entryA.isChunk != entryB.isChunk || entryA.name != entryB.name) return false;
    const bool same = entryA.isChunk ? AreEqual(a.SubView(i), b.SubView(i))
                                     : IsEqualField(a.FieldIfMade(i), b.FieldIfMade(i));
    if (!same) return false;
  }
  return true;
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxChunk::CalcCopy() const {
  return CopyOf(GetView());
}

// Builds the copy through InsertEntry, which also sets the parents of copied sub-chunks and shares
// or spreads the contexts as the entries come in.
kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxChunk::CopyOf(const View& view) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copy(new kvx_CUtilRyxChunk);
  // Room for all entries at once, so that the insertions below do not move the entries again and
  // again.
  copy->EnsureOwnBlock(view.count);
  for (int i = 0; i < view.count; ++i) {
    copy->InsertEntry(i, CopyEntry(view, i), view.ContextOf(i));
  }
  return copy;
}
