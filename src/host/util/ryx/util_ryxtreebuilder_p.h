#pragma once
// What the text and binary readers share: they announce entries in reading order, and the
// builder checks names and nesting and makes the tree in one arena, each entry, item and string
// written once where it stays. A reader reports what the builder refuses, at the place it
// knows. Internal to korvex::util: the calls a reader makes for every entry and item are inline.
//
// Where things go: the entries of the open chunk at each depth grow in a run of their own
// (sibling chunks at one depth follow one another in the same block); a run that outgrows its
// block moves once to a block twice its size. A sub-chunk of a few entries moves them out when
// it ends, next to what was read after it, and its run starts over; it stays folded, without a
// chunk object, unless it holds a made one. A sub-chunk that is likely small (the last one of its
// name at its depth was) is read into a chunk object of the builder's, one a depth, whose
// entries go to a chunk of the tree's if it ends larger; others are made when they begin. A
// field, its items and their bytes lie together, placed when the field ends. Duplicates are ruled
// out without a search: a name that follows the chunk's names in order (shorter first, then by
// bytes), or in a large chunk the last one of its series (Series), or the one the last chunk of
// the same name at that depth had at the same place is new; any other name of the pool is a
// duplicate when it bears the chunk's mark. Only a chunk that holds a long run's own names, which
// the pool never sees, searches them, in an index.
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
      fieldStrings = 0;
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

  // The entries of a chunk that ended; they stay where they are while the tree is being read.
  // Data repeats its shapes, so the n-th entry of a chunk is most often named as the n-th of the
  // last chunk of the same name at its depth, or else of the last one there.
  struct Shape {
    const Entry* entries = nullptr;
    int count = 0;
    const kvx_CUtilStrEntry* name = nullptr;  // the chunk's, by identity: names are shared
  };
  // The last shapes of a depth, each of another name (a few: an object's sub-chunks).
  struct Shapes {
    static constexpr int kKept = 4;
    Shape kept[kKept];
    int last = 0;
    // The place of the shape of a chunk of that name, or kKept.
    int PlaceOf(const kvx_CUtilStrEntry* name) const noexcept {
      int at = 0;
      while (at < kKept && kept[at].name != name) ++at;
      return at;
    }
  };

  // The last names of a few series in the open chunk at a depth, a series being the names alike
  // but for their trailing digits: names that each follow the last one of their series in order
  // all differ (entry_1, group_1, entry_2, group_2, ...), though out of order taken together.
  struct Series {
    static constexpr int kKept = 4;
    std::string_view prefixes[kKept];
    std::string_view lasts[kKept];  // each a name as the chunk keeps it
    int count = 0;
    // Whether name follows the last one of its series, or begins one that can be kept.
    bool IsNext(std::string_view name) const noexcept;
    // Takes name, kept where it stays, as the last one of its series.
    void Take(std::string_view name) noexcept;
    // The index of the series of prefix, or count.
    int IndexOf(std::string_view prefix) const noexcept;
  };

  struct Level {
    Level(kvx_CUtilRyxChunk* open, std::uint64_t serial, std::size_t undoStart)
        : chunk(open), serial(serial), undoStart(undoStart) {}
    kvx_CUtilRyxChunk* chunk;
    Shape shape;  // the guess of its names, named as the level's chunk
    // The level's number in the read, for the marks of its names; and where its undo begins.
    std::uint64_t serial;
    std::size_t undoStart;
    // Every name past the shape's run is marked: a name is a duplicate when its mark is the
    // level's. Off from the first name the pool does not hold (a long run's own names), after
    // which the level searches.
    bool byMarks = true;
    // The names of the shape's run are marked too (once the run has ended).
    bool runMarked = false;
    // Every name so far followed the one before in order, so they all differ. Checked only
    // from kSharedInOrder entries on (IsInOrder).
    bool inOrder = true;
    // Every name so far followed the last one of its series in order (Series): they differ too.
    // Kept from the first name past kSharedInOrder out of order on.
    bool inSeries = true;
    bool seriesKept = false;
    // How many entries from the start have the names of the shape: those differ too.
    int shapeRun = 0;
    // Read into the builder's object (open), to be folded or made when it ends.
    bool inBuilder = false;
    // A sub-chunk among its entries is made: the level's own chunk is then made too, for its
    // parent.
    bool madeSubs = false;
    kvx_CUtilRyxNameIndex index;  // of a large level out of order, not by marks
  };
  Status Begin(std::string_view name, int line, int col, bool isChunk, int& firstIndex);
  // Gives the entries of open, the innermost open sub-chunk as it ends, to its entry in holder:
  // to made, a chunk of the tree's, or else folded.
  void Hand(kvx_CUtilRyxChunk& open, kvx_CUtilRyxChunk* made, Level& holder) noexcept;
  // Makes sub, a chunk of the tree's, the sub-chunk of holder's last entry.
  void Attach(kvx_CUtilRyxChunk& sub, Level& holder) noexcept;
  // The guess for a chunk of a name beginning at depth (at least 1); its name is name.
  Shape ShapeOf(std::size_t depth, const kvx_CUtilStrEntry* name) const noexcept;
  // The entries the root will likely hold when it has count of them now; 0 for no guess.
  std::size_t ProjectRoot(std::size_t count) const noexcept;
  // Whether name follows the last one of its series in the level at depth, whose series are
  // kept from the first time asked. Out of line: Begin's other paths are the common ones.
  [[gnu::noinline]] bool IsNextInSeries(Level& level, std::size_t depth, std::string_view name);
  // Whether the names of chunk's first index entries, then name, each follow the one before in
  // order (IsBefore), from index kSharedInOrder on.
  static bool IsInOrder(const kvx_CUtilRyxChunk& chunk, int index, std::string_view name) noexcept;
  // The index of the entry of the open chunk named name, or -1, through the level's index.
  int FindName(Level& level, std::string_view name);
  // The pool's number of name, with a mark of its own.
  std::uint32_t Intern(std::string_view name) {
    bool added = false;
    const std::uint32_t number = names.Intern(name, added);
    if (added) marks.push_back(0);
    return number;
  }
  // Whether the pool's name number is already in the level (byMarks); else marks it there.
  bool IsMarkedElseMark(Level& level, std::uint32_t number);
  void MarkShapeRun(Level& level);
  void Mark(const Level& level, std::uint32_t number);
  bool CountStrBytes(std::size_t len) noexcept {
    if (len > kvx_CUtilRyxField::MaxStrBytes - fieldStrBytes) return false;
    fieldStrBytes += len;
    ++fieldStrings;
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
  // For each of the pool's names the serial of the innermost open level that has it, or of none;
  // a sub-chunk's marks are undone when it ends.
  std::vector<std::uint64_t> marks;
  struct Undo {
    std::uint32_t number;
    std::uint64_t mark;
  };
  std::vector<Undo> undo;
  std::uint64_t serials = 0;
  kvx_CUtilPtr<kvx_CUtilStrPack> ownNames;  // where the names not shared go
  std::vector<Level> levels;
  // The chunk object that reads a likely small open sub-chunk at each depth below the root.
  std::vector<kvx_CUtilPtr<kvx_CUtilRyxChunk>> open;
  std::vector<Run<Entry>> entries;  // one a depth
  std::vector<Shapes> shapes;       // one a depth below the root
  std::vector<Series> series;       // one a depth
  std::vector<Item> items;          // of the open field
  // The bytes and the count of the open field's strings.
  std::size_t fieldStrBytes = 0;
  std::size_t fieldStrings = 0;
  std::string strBytes;
};
