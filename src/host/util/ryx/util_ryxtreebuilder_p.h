#pragma once
// What the text and binary readers share: they announce entries in reading order, and the
// builder checks names and nesting and makes the tree in one arena, each entry, item and string
// written once where it stays. A reader reports what the builder refuses, at the place it
// knows. Internal to korvex::util: the calls a reader makes for every entry and item are inline.
//
// Where things go: the entries of the open chunk at each depth grow in a run of their own
// (sibling chunks at one depth follow one another in the same block); a run that outgrows its
// block moves once to a block twice its size. A sub-chunk of a few entries moves them out when
// it ends, next to what was read after it, and its run starts over. A field, its items and their
// bytes lie together, placed when the field ends. Duplicates are ruled out without a search where
// the data allows: a name that follows the chunk's names in order (shorter first, then by bytes),
// the one its sibling chunk had at the same place, or one the name pool meets for the first time;
// small chunks compare shared names, large ones keep an index.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxarena.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxfield.h"
#include "util/ryx/util_ryxnameindex.h"
#include "util/ryx/util_ryxnamepool_p.h"
#include "util/str/util_str.h"
#include "util/str/util_strpack_p.h"

class kvx_CUtilRyxTreeBuilder {
 public:
  enum class Status { Ok, Duplicate, TooDeep, TooLong };

  // context: the context of every place; sizeHint: the size of the input.
  kvx_CUtilRyxTreeBuilder(const kvx_CUtilStr& context, std::size_t sizeHint);
  kvx_CUtilRyxTreeBuilder(const kvx_CUtilRyxTreeBuilder&) = delete;
  kvx_CUtilRyxTreeBuilder& operator=(const kvx_CUtilRyxTreeBuilder&) = delete;
  ~kvx_CUtilRyxTreeBuilder();

  // Starts an entry of the open chunk; Duplicate gives the index of the first entry of that
  // name, TooDeep refuses a sub-chunk past kvx_CUtilRyxChunk::MaxDepth. name is a valid name.
  Status BeginField(std::string_view name, int line, int col, int& firstIndex) {
    const Status status = Begin(name, line, col, false, firstIndex);
    if (status == Status::Ok) {
      items.clear();
      strBytes.clear();
      fieldStrBytes = 0;
    }
    return status;
  }
  Status BeginChunk(std::string_view name, int line, int col, int& firstIndex);
  // How much of its input of sizeHint bytes the reader has read, for one that knows: a root of
  // many entries then grows at once to what the rest of the input likely holds, instead of by
  // doubling (each step of which holds the old block and the new one at once).
  void NoteRead(std::size_t consumed) noexcept { read = consumed; }
  // The place of entry index of the open chunk.
  void GetPlace(int index, int& line, int& col) const;

  // Items of the field begun last, gathered until EndField places the field, its items and
  // their bytes in one piece. A string's bytes are either given whole, to stay where they are
  // until EndField, or appended to StrBytes() first, after which AddStr takes everything from
  // start on; TooLong refuses one past the field's limit.
  std::string& StrBytes() noexcept { return strBytes; }
  Status AddStr(std::size_t start) {
    const std::size_t len = strBytes.size() - start;
    if (!CountStrBytes(len)) return Status::TooLong;
    Item& item = items.emplace_back();
    item.intVal = static_cast<std::int64_t>(start);
    item.len = static_cast<std::uint32_t>(len);
    item.kind = kStrBytesItem;
    return Status::Ok;
  }
  Status AddStr(std::string_view bytes) {
    if (!CountStrBytes(bytes.size())) return Status::TooLong;
    Item& item = items.emplace_back();
    item.str = bytes.data();
    item.len = static_cast<std::uint32_t>(bytes.size());
    item.kind = kvx_UtilRyxItemStr;
    return Status::Ok;
  }
  void AddInt(std::int64_t value) {
    Item& item = items.emplace_back();
    item.intVal = value;
    item.len = 0;
    item.kind = kvx_UtilRyxItemInt;
  }
  void AddReal(double value) {
    Item& item = items.emplace_back();
    item.realVal = value;
    item.len = 0;
    item.kind = kvx_UtilRyxItemReal;
  }
  void EndField();

  void EndChunk();
  // The entry that began the innermost open sub-chunk (GetDepth() > 0).
  void GetOpenChunk(kvx_CUtilStr& name, int& line, int& col) const;
  // 0 while the root is open.
  int GetDepth() const noexcept { return static_cast<int>(levels.size()) - 1; }

  // Ends the root; every sub-chunk must have ended.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> Finish();

 private:
  using Entry = kvx_CUtilRyxChunk::Entry;
  // An item of the open field, as the reader gave it.
  struct Item {
    union {
      const char* str;
      std::int64_t intVal;
      double realVal;
    };
    std::uint32_t len;  // of a string
    std::uint8_t kind;
  };

  // A growing array of the open chunk's entries, in blocks of the arena; what an earlier chunk
  // closed stays where it is.
  template <class T>
  struct Run {
    T* start = nullptr;  // of the open array
    T* top = nullptr;
    T* limit = nullptr;
    void* ownBlock = nullptr;  // the block of the arena's own that holds start, if any

    void Open() noexcept { start = top; }
    std::size_t Close() noexcept {
      const std::size_t count = static_cast<std::size_t>(top - start);
      start = top;
      return count;
    }
    // Room for one more at the top, not constructed.
    T* Push(kvx_CUtilRyxArena& arena) {
      if (top == limit) Move(arena, 0);
      return top++;
    }
    // The open array into a block of twice its size, or of capacity if that is more, leaving
    // room for what follows it.
    void Move(kvx_CUtilRyxArena& arena, std::size_t capacity);
  };

  struct Level {
    explicit Level(kvx_CUtilRyxChunk* open) : chunk(open) {}
    kvx_CUtilRyxChunk* chunk;
    // Every name so far followed the one before in order, so they all differ.
    bool inOrder = true;
    // How many entries from the start have the names of the shape: those differ too.
    int shapeRun = 0;
    // Every name so far is one of the pool's, so that a name new to the pool is new here too.
    bool onlyPooled = true;
    kvx_CUtilRyxNameIndex index;  // of a large level out of order
  };
  // The entries of the chunk that ended last at a depth; they stay where they are while the
  // tree is being read. Data repeats its shapes, so the n-th entry of a chunk is most often
  // named as the n-th of the one before.
  struct Shape {
    const Entry* entries = nullptr;
    int count = 0;
    bool onlyPooled = true;  // its level's at the end
  };

  Status Begin(std::string_view name, int line, int col, bool isChunk, int& firstIndex);
  // The entries the root will likely hold when it has count of them now; 0 for no guess.
  std::size_t ProjectRoot(std::size_t count) const noexcept;
  // The index of the entry of the open chunk named name, or -1; shared is its shared string,
  // null only in a long run in order.
  int FindName(Level& level, std::string_view name, const kvx_CUtilStr* shared);
  bool CountStrBytes(std::size_t len) noexcept {
    if (len > kvx_CUtilRyxField::MaxStrBytes - fieldStrBytes) return false;
    fieldStrBytes += len;
    return true;
  }
  // A string item whose bytes lie in strBytes, at the offset its intVal holds.
  static constexpr std::uint8_t kStrBytesItem = 0xFF;

  kvx_CUtilStr context;
  std::size_t sizeHint;
  std::size_t read = 0;
  kvx_CUtilPtr<kvx_CUtilRyxArena> arena;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> root;
  kvx_CUtilRyxNamePool names;
  kvx_CUtilPtr<kvx_CUtilStrPack> ownNames;  // where the names not shared go
  std::vector<Level> levels;
  std::vector<Run<Entry>> entries;  // one a depth
  std::vector<Shape> shapes;        // one a depth below the root
  std::vector<Item> items;          // of the open field
  std::size_t fieldStrBytes = 0;
  std::string strBytes;
};
