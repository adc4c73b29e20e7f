#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/cont/util_array.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxarena.h"
#include "util/ryx/util_ryxfield.h"
#include "util/ryx/util_ryxnameindex.h"
#include "util/str/util_str.h"

/// A data chunk: an ordered list of uniquely named entries, each a field (kvx_CUtilRyxField) or
/// a sub-chunk; its text is the \ref md_chunk_text "chunk text form" (kvx_CUtilRyxWork).
///
/// Reference counted: make it with new and hold it in a kvx_CUtilPtr. A chunk holds a reference
/// to each entry's field or sub-chunk. A sub-chunk has one parent, which it does not keep
/// alive, so a tree never shares a chunk nor loops; a field may be an entry of several chunks.
/// Every entry carries its info: for an entry read from text its place ("ctx:line:col" of its
/// name, "line:col" for an empty context), kept as numbers and formatted when asked; for an
/// entry made through this interface the empty string.
///
/// A chunk that the text form cannot carry is refused where it is built: a name outside
/// `[A-Za-z_][A-Za-z0-9_]*`, a duplicate name, or nesting deeper than MaxDepth is reported
/// (severity 2) under the report-or-throw rule (kvx_CUtilMsgHandler), with info as the
/// message's context, and nothing changes. The codes are "util/ryx/util_ryxchunk." + bad_name
/// and duplicate_name (the name as placeholder [1]), null_entry, has_parent, inside_itself and
/// too_deep.
/// Each building operation is all or nothing: a failure to allocate (std::bad_alloc) too leaves
/// the chunk as it was.
///
/// Every operation taking an index throws kvx_CUtilArrayOutOfRange
/// ("util/cont/util_array.idx_out_of_range") outside 0 to count - 1 (0 to count for the
/// inserting ones) before it changes anything.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxChunk : public kvx_CUtilPtrBase {
  KVX_UTIL_RYX_ARENA_ALLOC

 public:
  /// The deepest nesting: a sub-chunk of a root is at depth 1, its own sub-chunks at depth 2,
  /// and none is deeper. The readers, the building operations and path creation all keep to
  /// it, so that every chunk can be written and read back.
  static constexpr int MaxDepth = 64;

  /// An empty root.
  kvx_CUtilRyxChunk() noexcept : count(0), ownBlock(0) {}
  /// Not copyable: a sub-chunk has one parent; CalcCopy makes a deep copy.
  kvx_CUtilRyxChunk(const kvx_CUtilRyxChunk&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilRyxChunk& operator=(const kvx_CUtilRyxChunk&) = delete;
  /// Releases the entries as Clear does: sub-chunks that others still hold become roots.
  ~kvx_CUtilRyxChunk() override;

  /// Whether name is an entry name, `[A-Za-z_][A-Za-z0-9_]*`.
  static bool IsName(std::string_view name) noexcept;

  /// The number of entries.
  int GetCount() const noexcept { return static_cast<int>(count); }
  /// The name of entry index.
  const kvx_CUtilStr& GetName(int index) const;
  /// Whether entry index is a sub-chunk rather than a field.
  bool IsChunk(int index) const;
  /// The field of entry index, null for a sub-chunk. The chunk keeps the reference: a caller
  /// that keeps the field past the entry's removal holds it in a kvx_CUtilPtr. A reader leaves
  /// a field without items unmade until it is first asked for here, so this may throw
  /// std::bad_alloc; the same field comes back every time after.
  kvx_CUtilRyxField* GetField(int index) const;
  /// The sub-chunk of entry index, null for a field; held by this chunk as GetField's field is.
  /// A reader leaves a sub-chunk of a few entries unmade until it is first asked for here, so
  /// this may throw std::bad_alloc; the same chunk comes back every time after.
  kvx_CUtilRyxChunk* GetChunk(int index) const;
  /// The index of the entry named name, -1 when there is none. A large chunk builds a name index
  /// on its first search, which may throw std::bad_alloc; edits keep it or drop it, so every
  /// search sees the entries as they are.
  int FindIndex(std::string_view name) const;
  /// The field named name; null when there is none or that entry is a sub-chunk. May make an
  /// unmade field, as GetField does.
  kvx_CUtilRyxField* FindField(std::string_view name) const;
  /// The sub-chunk named name; null when there is none or that entry is a field. May make an
  /// unmade sub-chunk, as GetChunk does.
  kvx_CUtilRyxChunk* FindChunk(std::string_view name) const;
  /// The chunk that holds this one as a sub-chunk, or null for a root. The parent holds this
  /// chunk, not the other way round: when the parent goes, this chunk becomes a root.
  kvx_CUtilRyxChunk* GetParent() const noexcept { return parent; }
  /// 0 for a root, 1 for its sub-chunks, and so on.
  int CalcDepth() const noexcept;
  /// The longest chain of sub-chunks below: 0 for a chunk without sub-chunks.
  int CalcHeight() const noexcept;

  /// The line of entry index's place, counted from 1; 0 for an entry without a place.
  int GetLine(int index) const;
  /// The column of entry index's place, in characters from 1; 0 for an entry without a place.
  int GetCol(int index) const;
  /// The context entry index was read under (the reader's info); empty for an entry made here.
  const kvx_CUtilStr& GetContext(int index) const;
  /// The info of entry index: its place in the standard form (kvx_CUtilTextStreamPos::CalcStd,
  /// "ctx:line:col" or "line:col"), or the empty string for an entry without a place.
  kvx_CUtilStr CalcInfo(int index) const;
  /// Gives entry index a place, as a reader does; a negative line or column is taken as 0, and
  /// a line of 0 names no place.
  void SetPlace(int index, const kvx_CUtilStr& context, int line, int col);

  /// Appends a new empty field named name and gives it (the chunk holds it), or null after
  /// reporting bad_name or duplicate_name. Its info is empty.
  kvx_CUtilRyxField* AddField(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                              const kvx_CUtilStr& name);
  /// Appends a new empty sub-chunk named name and gives it (the chunk holds it), or null after
  /// reporting bad_name, duplicate_name or too_deep (this chunk is at MaxDepth already).
  kvx_CUtilRyxChunk* AddChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                              const kvx_CUtilStr& name);
  /// Inserts field as entry index named name, taking a reference to it: true, or false after
  /// reporting bad_name, duplicate_name or null_entry. The field may be an entry of other chunks
  /// too; they then share it.
  bool InsertField(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                   const kvx_CUtilStr& name, kvx_CUtilRyxField* field);
  /// Inserts chunk as sub-chunk index named name and becomes its parent: true, or false after
  /// reporting bad_name, duplicate_name, null_entry, has_parent (a sub-chunk elsewhere already:
  /// insert a copy, or remove it there first), inside_itself (this chunk or one of its
  /// ancestors) or too_deep (the tree would nest deeper than MaxDepth).
  bool InsertChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                   const kvx_CUtilStr& name, kvx_CUtilRyxChunk* chunk);
  /// Inserts a deep copy of entry sourceIndex of source, infos included, as entry index named
  /// name; source may be this chunk. True, or false after reporting as InsertField or
  /// InsertChunk do; sourceIndex is checked first.
  bool InsertCopy(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                  const kvx_CUtilStr& name, const kvx_CUtilRyxChunk& source, int sourceIndex);
  /// Gives entry index the name name: true, or false after reporting bad_name or
  /// duplicate_name. Renaming to the entry's own name succeeds and changes nothing.
  bool Rename(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
              const kvx_CUtilStr& name);
  /// Removes entry index and releases its reference; a removed sub-chunk becomes a root, alive
  /// while anybody else holds it.
  void Remove(int index);
  /// Removes every entry, as Remove does, and gives the block of entries back.
  void Clear() noexcept;

  /// Names, kinds and items compared in order, through the whole tree
  /// (kvx_CUtilRyxField::IsEqual); infos are not compared.
  bool IsEqual(const kvx_CUtilRyxChunk& other) const noexcept;
  /// A deep copy as a new root, infos included; throws std::bad_alloc.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> CalcCopy() const;

 private:
  friend class kvx_CUtilRyxTreeBuilder;
  friend class kvx_CUtilRyxTextWriter;
  friend class kvx_CUtilRyxBinary;

  struct Entry;
  // What an entry holds: a reference to its kvx_CUtilRyxField or kvx_CUtilRyxChunk, or nothing for
  // a field without items or an empty sub-chunk that nobody asked for yet (GetField and GetChunk
  // make them): a large flat chunk of such entries is common. A reader leaves a sub-chunk of a
  // few entries folded until it is asked for: its entries alone, in the tree's arena, tagged
  // with their count. Many small chunks are common too, and a chunk object takes more than
  // their entries do.
  class EntryObj {
   public:
    // The most entries a folded sub-chunk has: the tag lies in the bits an entry's alignment
    // leaves clear.
    static constexpr int MaxFolded = 7;

    EntryObj() noexcept = default;
    EntryObj(EntryObj&& other) noexcept : bits(std::exchange(other.bits, 0)) {}
    EntryObj& operator=(EntryObj&& other) noexcept {
      if (this != &other) Release(std::exchange(bits, std::exchange(other.bits, 0)));
      return *this;
    }
    ~EntryObj() { Release(bits); }

    // The field or sub-chunk; null when there is none or the sub-chunk is folded.
    kvx_CUtilPtrBase* Get() const noexcept {
      return bits & kTag ? nullptr : reinterpret_cast<kvx_CUtilPtrBase*>(bits);
    }
    // The entries of a folded sub-chunk (0 when it is not folded), and where they are.
    int GetFoldedCount() const noexcept { return static_cast<int>(bits & kTag); }
    Entry* GetFolded() const noexcept { return reinterpret_cast<Entry*>(bits & ~kTag); }
    // Where what it holds lies, to be asked for ahead.
    const void* GetAddress() const noexcept { return reinterpret_cast<const void*>(bits & ~kTag); }
    // Holds a reference to obj, then lets go of what it held.
    void Set(kvx_CUtilPtrBase* obj) noexcept {
      kvx_CUtilPtrBase::RefAddOf(obj);
      Release(std::exchange(bits, reinterpret_cast<std::uintptr_t>(obj)));
    }
    // Holds count (1 to MaxFolded) entries at entries, in an arena, as a folded sub-chunk.
    void SetFolded(Entry* entries, int count) noexcept;
    // Holds chunk, which has taken over the folded entries held here.
    void Unfold(kvx_CUtilRyxChunk* chunk) noexcept {
      kvx_CUtilPtrBase::RefAddOf(chunk);
      bits = reinterpret_cast<std::uintptr_t>(chunk);
    }

   private:
    static constexpr std::uintptr_t kTag = MaxFolded;
    // Lets go of what held stands for: the reference, or the folded entries (their memory is
    // the arena's). Inline: every entry's release passes here.
    static void Release(std::uintptr_t held) noexcept {
      if (held & kTag) {
        ReleaseFolded(held);
      } else {
        kvx_CUtilPtrBase::RefReleaseOf(reinterpret_cast<kvx_CUtilPtrBase*>(held));
      }
    }
    static void ReleaseFolded(std::uintptr_t held) noexcept;

    std::uintptr_t bits = 0;
  };

  struct Entry {
    Entry() : line(0), hasContext(0), col(0), isChunk(0) {}
    kvx_CUtilStr name;
    mutable EntryObj obj;
    // 31 bits hold every line and column up to INT_MAX; the entry stays at three words.
    std::uint32_t line : 31;
    std::uint32_t hasContext : 1;  // the chunk's context rather than none (without contexts)
    std::uint32_t col : 31;
    std::uint32_t isChunk : 1;
  };

  // The entries of a chunk or of a folded sub-chunk, and where their contexts come from: the
  // entries of a folded one that have a context have the one of the made chunk holding it.
  struct View {
    const Entry* entries;
    int count;
    const kvx_CUtilStr* context;
    const kvx_CUtilArray<kvx_CUtilStr>* contexts;  // a made chunk's that keeps one an entry

    const kvx_CUtilStr& ContextOf(int index) const noexcept;
    // The entries of sub-chunk entry index: made, folded or empty.
    View SubView(int index) const noexcept;
    // The field of field entry index as it stands: null while not made yet (it is empty then).
    const kvx_CUtilRyxField* FieldIfMade(int index) const noexcept {
      return static_cast<const kvx_CUtilRyxField*>(entries[index].obj.Get());
    }
  };
  View GetView() const noexcept { return {entries, GetCount(), &context, contexts.get()}; }
  static int HeightOf(const View& view) noexcept;
  static bool AreEqual(const View& a, const View& b) noexcept;
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> CopyOf(const View& view);
  static Entry CopyEntry(const View& from, int index);
  // Makes the chunk of sub-chunk entry, unmade so far (folded or empty).
  void MakeSubChunk(const Entry& entry) const;
  // The parent of sub-chunk entry's chunk, if made (an unmade one gets its parent when made).
  static void SetParentOf(const Entry& entry, kvx_CUtilRyxChunk* parent) noexcept;

  const Entry& EntryAt(int index) const;
  const kvx_CUtilStr& ContextOf(int index) const noexcept { return GetView().ContextOf(index); }
  // Whether an entry of this context needs no context of its own: it has none, or the chunk's.
  bool IsSharedContext(const kvx_CUtilStr& entryContext) const noexcept;
  // Gives entry a context that IsSharedContext allows, as the chunk keeps it without contexts.
  void ShareContext(Entry& entry, const kvx_CUtilStr& entryContext) noexcept;
  // A context for each entry, as they are now, with room for one more; throws std::bad_alloc.
  std::unique_ptr<kvx_CUtilArray<kvx_CUtilStr>> CalcContexts() const;
  bool CheckNewName(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                    const kvx_CUtilStr& name, int except) const;
  bool CheckNewChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                     const kvx_CUtilRyxChunk* chunk) const;
  // Inserts entry with its context, or fails with the chunk as it was.
  void InsertEntry(int index, Entry&& entry, kvx_CUtilStr entryContext);
  // In front of the entries of a block of the chunk's own: the entries it has room for.
  struct BlockHead {
    std::size_t capacity;
  };
  static_assert(sizeof(BlockHead) % alignof(Entry) == 0, "the entries stay aligned");
  BlockHead& Head() const noexcept { return reinterpret_cast<BlockHead*>(entries)[-1]; }
  static std::size_t BlockBytes(int capacity) noexcept {
    return sizeof(BlockHead) + sizeof(Entry) * static_cast<std::size_t>(capacity);
  }
  int GetCapacity() const noexcept {
    return ownBlock ? static_cast<int>(Head().capacity) : GetCount();
  }
  bool HasRoomFor(int minCapacity) const noexcept;
  int CalcGrownCapacity(int minCapacity) const;
  // Takes block, a head and newCapacity entries, for the entries.
  void MoveToBlock(void* block, int newCapacity) noexcept;
  void EnsureOwnBlock(int minCapacity);

  // Entries come from one block: the reader's arena (ownBlock false; room for count entries) or
  // a block of the chunk's own from the array hooks, its head in front of them. count and the
  // flag go into the tail of the base.
  std::uint32_t count : 31;
  std::uint32_t ownBlock : 1;
  Entry* entries = nullptr;
  kvx_CUtilRyxChunk* parent = nullptr;
  // Made by the first search of a large chunk.
  mutable std::unique_ptr<kvx_CUtilRyxNameIndex> nameIndex;
  // The context of the entries that have one: a chunk read from a text has one for all of
  // them. One given a second context keeps one an entry instead, in contexts.
  kvx_CUtilStr context;
  std::unique_ptr<kvx_CUtilArray<kvx_CUtilStr>> contexts;
};
