#pragma once
// A data chunk: an ordered list of uniquely named entries, each a field (util_ryxfield.h) or a
// sub-chunk. Every entry carries its info: for an entry read from text its place
// ("ctx:line:col" of its name, "line:col" for an empty context), kept as numbers and formatted
// when asked; for an entry made through this interface the empty string. Chunks are reference
// counted; a sub-chunk has one parent, so a tree never shares or loops.
//
// A chunk that the text form cannot carry is refused where it is built: a name outside
// [A-Za-z_][A-Za-z0-9_]*, a duplicate name, or nesting deeper than MaxDepth is reported
// (severity 2) under the report-or-throw rule (util_msghandler.h), with info as the message's
// context, and nothing changes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxarena.h"
#include "util/ryx/util_ryxfield.h"
#include "util/ryx/util_ryxnameindex.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilRyxChunk : public kvx_CUtilPtrBase {
  KVX_UTIL_RYX_ARENA_ALLOC

 public:
  // Deepest nesting: a sub-chunk of a root is at depth 1, its own sub-chunks at depth 2, and
  // none is deeper than MaxDepth.
  static constexpr int MaxDepth = 64;

  kvx_CUtilRyxChunk() noexcept = default;
  kvx_CUtilRyxChunk(const kvx_CUtilRyxChunk&) = delete;
  kvx_CUtilRyxChunk& operator=(const kvx_CUtilRyxChunk&) = delete;
  ~kvx_CUtilRyxChunk() override;

  static bool IsName(std::string_view name) noexcept;

  // Reading. Every operation taking an index throws kvx_CUtilArrayOutOfRange outside 0 to
  // count - 1 (0 to count for the inserting ones).
  int GetCount() const noexcept { return count; }
  const kvx_CUtilStr& GetName(int index) const;
  bool IsChunk(int index) const;
  kvx_CUtilRyxField* GetField(int index) const;  // null for a sub-chunk
  kvx_CUtilRyxChunk* GetChunk(int index) const;  // null for a field
  // -1 when there is none. A large chunk builds a name index on its first search, which may
  // throw std::bad_alloc.
  int FindIndex(std::string_view name) const;
  kvx_CUtilRyxField* FindField(std::string_view name) const;
  kvx_CUtilRyxChunk* FindChunk(std::string_view name) const;
  // The chunk that holds this one as a sub-chunk, or null for a root.
  kvx_CUtilRyxChunk* GetParent() const noexcept { return parent; }
  // 0 for a root, 1 for its sub-chunks, ...
  int CalcDepth() const noexcept;
  // The longest chain of sub-chunks below: 0 for a chunk without sub-chunks.
  int CalcHeight() const noexcept;

  // Info of an entry: its place as numbers (0 and 0 for an entry without a place) and the
  // context it was read under.
  int GetLine(int index) const;
  int GetCol(int index) const;
  const kvx_CUtilStr& GetContext(int index) const;
  kvx_CUtilStr CalcInfo(int index) const;
  // Gives an entry a place, as a reader does.
  void SetPlace(int index, const kvx_CUtilStr& context, int line, int col);

  // Building. Each returns null (or false) after reporting why, as described above; a new
  // entry's info is empty. A failure to allocate (std::bad_alloc) leaves the chunk as it was.
  kvx_CUtilRyxField* AddField(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                              const kvx_CUtilStr& name);
  kvx_CUtilRyxChunk* AddChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                              const kvx_CUtilStr& name);
  // Inserts an existing field (it may be in other chunks too) or a chunk that has no parent and
  // is not this chunk nor one of its ancestors; either must not be null.
  bool InsertField(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                   const kvx_CUtilStr& name, kvx_CUtilRyxField* field);
  bool InsertChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                   const kvx_CUtilStr& name, kvx_CUtilRyxChunk* chunk);
  // Inserts a deep copy of entry sourceIndex of source, infos included.
  bool InsertCopy(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
                  const kvx_CUtilStr& name, const kvx_CUtilRyxChunk& source, int sourceIndex);
  // Renaming to the entry's own name succeeds and changes nothing.
  bool Rename(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, int index,
              const kvx_CUtilStr& name);
  // A removed sub-chunk becomes a root.
  void Remove(int index);
  void Clear() noexcept;

  // Names, kinds and items compared in order; infos are not compared.
  bool IsEqual(const kvx_CUtilRyxChunk& other) const noexcept;
  // A deep copy (a root), infos included.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> CalcCopy() const;

 private:
  friend class kvx_CUtilRyxTreeBuilder;
  friend class kvx_CUtilRyxTextWriter;

  struct Entry {
    Entry() : col(0), isChunk(0) {}
    kvx_CUtilStr name;
    kvx_CUtilStr context;
    kvx_CUtilPtr<kvx_CUtilPtrBase> obj;  // a kvx_CUtilRyxField or a kvx_CUtilRyxChunk
    std::int32_t line = 0;
    // 31 bits hold every column up to INT_MAX; the entry stays at four words.
    std::uint32_t col : 31;
    std::uint32_t isChunk : 1;
  };

  const Entry& EntryAt(int index) const;
  bool CheckNewName(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                    const kvx_CUtilStr& name, int except) const;
  bool CheckNewChunk(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                     const kvx_CUtilRyxChunk* chunk) const;
  // Inserts entry, or fails with the chunk as it was.
  void InsertEntry(int index, Entry&& entry);
  static Entry CopyEntry(const Entry& from);
  bool HasRoomFor(int minCapacity) const noexcept;
  int CalcGrownCapacity(int minCapacity) const;
  // Takes block, of newCapacity entries, for the entries.
  void MoveToBlock(void* block, int newCapacity) noexcept;
  void EnsureOwnBlock(int minCapacity);

  // Entries come from one block: the reader's arena (ownBlock false) or a block of the chunk's
  // own from the array hooks. count comes first, into the tail of the base.
  int count = 0;
  Entry* entries = nullptr;
  int capacity = 0;
  bool ownBlock = false;
  kvx_CUtilRyxChunk* parent = nullptr;
  // Made by the first search of a large chunk.
  mutable std::unique_ptr<kvx_CUtilRyxNameIndex> nameIndex;
};
