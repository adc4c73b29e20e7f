#pragma once
// What the text and binary readers share: they announce entries in reading order, and the
// builder checks names and nesting, collects items and makes the tree in one arena. A
// reader reports what the builder refuses, at the place it knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxarena.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxnameindex.h"
#include "util/ryx/util_ryxnamepool.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilRyxTreeBuilder {
 public:
  enum class Status { Ok, Duplicate, TooDeep, TooLong };

  // context: the context of every place; sizeHint: the size of the input.
  kvx_CUtilRyxTreeBuilder(const kvx_CUtilStr& context, std::size_t sizeHint);
  kvx_CUtilRyxTreeBuilder(const kvx_CUtilRyxTreeBuilder&) = delete;
  kvx_CUtilRyxTreeBuilder& operator=(const kvx_CUtilRyxTreeBuilder&) = delete;
  ~kvx_CUtilRyxTreeBuilder();

  // Starts an entry of the open chunk; Duplicate gives the index of the first entry of that
  // name, TooDeep refuses a sub-chunk past kvx_CUtilRyxChunk::MaxDepth. name is a valid name.
  Status BeginField(std::string_view name, int line, int col, int& firstIndex);
  Status BeginChunk(std::string_view name, int line, int col, int& firstIndex);
  // The place of entry index of the open chunk.
  void GetPlace(int index, int& line, int& col) const;

  // Items of the field begun last. A string's bytes are appended to StrBytes() first, then
  // AddStr takes everything from start on; TooLong refuses one past the field's limit.
  std::string& StrBytes() noexcept { return strBytes; }
  Status AddStr(std::size_t start);
  void AddInt(std::int64_t value);
  void AddReal(double value);
  void EndField();

  void EndChunk();
  // The entry that began the innermost open sub-chunk (GetDepth() > 0).
  void GetOpenChunk(kvx_CUtilStr& name, int& line, int& col) const;
  // 0 while the root is open.
  int GetDepth() const noexcept { return static_cast<int>(levels.size()) - 1; }

  // Ends the root; every sub-chunk must have ended.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> Finish();

 private:
  struct Level {
    std::size_t start;            // its first entry in pending
    kvx_CUtilRyxNameIndex index;  // the names of a large level, by their shared strings
    // How many entries from the start have the names of the shape: those are unique already.
    std::size_t shapeRun = 0;
  };
  // The entries of the chunk that ended last at a depth; they stay where they are while the
  // tree is being read.
  struct Shape {
    const kvx_CUtilRyxChunk::Entry* entries = nullptr;
    std::size_t count = 0;
  };
  struct Item {
    std::uint64_t bits;  // the value, or the string's start in strBytes
    std::uint32_t len;
    std::uint8_t kind;
  };

  Status Begin(std::string_view name, int line, int col, bool isChunk, int& firstIndex);
  // The shared string of name; inShape: it is the name the shape has at this position.
  const kvx_CUtilStr& SharedName(std::string_view name, bool& inShape);
  static std::uint32_t HashOf(const kvx_CUtilStr& shared) noexcept;
  kvx_CUtilRyxChunk* MakeChunk();

  kvx_CUtilStr context;
  kvx_CUtilPtr<kvx_CUtilRyxArena> arena;
  kvx_CUtilRyxNamePool names;
  std::vector<kvx_CUtilRyxChunk::Entry> pending;
  std::vector<Level> levels;
  // For each depth, the chunk that ended there last: data repeats its shapes, so the n-th entry
  // of a chunk is most often named as the n-th of the one before.
  std::vector<Shape> shapes;
  std::vector<Item> items;
  std::string strBytes;
};
