#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxarena.h"
#include "util/str/util_str.h"

/// The kinds of a field's items.
/// \ingroup host_ryx
enum kvx_EUtilRyxItemKind : int {
  kvx_UtilRyxItemStr = 0,   ///< A string of any bytes (UTF-8 by convention).
  kvx_UtilRyxItemInt = 1,   ///< A signed 64-bit integer.
  kvx_UtilRyxItemReal = 2,  ///< A double, NaN and infinities included.
};

/// A field of a data chunk: an ordered list of items, each a string, an integer or a real.
///
/// Reference counted: make it with new and hold it in a kvx_CUtilPtr. A field knows nothing of
/// the name or place it has in a chunk, which the chunk keeps, and one field may be an entry of
/// several chunks at once (kvx_CUtilRyxChunk::InsertField), so a change shows in all of them.
/// The field owns its items and their string bytes, in one block (from the array hooks; a field
/// read from text or binary starts in the reader's arena and moves to a block of its own when it
/// first grows).
///
/// The getters throw kvx_CUtilArrayOutOfRange ("util/cont/util_array.idx_out_of_range") for an
/// index outside 0 to count - 1, and the typed ones a kvx_CUtilMsg
/// "util/ryx/util_ryxfield.wrong_kind" for an item of another kind. A change that throws
/// (std::bad_alloc, std::length_error) leaves the field as it was.
/// \ingroup host_ryx

class KVX_UTIL_API kvx_CUtilRyxField : public kvx_CUtilPtrBase {
  KVX_UTIL_RYX_ARENA_ALLOC

 public:
  /// The most string bytes one field holds, all its strings together (so also the longest
  /// string): lengths are kept in 32 bits, as the binary form keeps them.
  static constexpr std::size_t MaxStrBytes = 0xFFFFFFFFu;

  /// A field without items.
  kvx_CUtilRyxField() noexcept : count(0), ownBlock(0) {}
  /// Not copyable: chunks share a field by reference; CalcCopy makes a copy.
  kvx_CUtilRyxField(const kvx_CUtilRyxField&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilRyxField& operator=(const kvx_CUtilRyxField&) = delete;
  ~kvx_CUtilRyxField() override;

  /// The number of items.
  int GetCount() const noexcept { return static_cast<int>(count); }
  /// The kind of item index (throws only for the index).
  kvx_EUtilRyxItemKind GetKind(int index) const;
  /// The bytes of string item index, NUL bytes included, where the field holds them: valid
  /// until the field next changes (an append may move them).
  std::string_view GetStrView(int index) const;
  /// A copy of string item index as an engine string.
  kvx_CUtilStr GetStr(int index) const;
  /// Integer item index.
  std::int64_t GetInt(int index) const;
  /// Real item index.
  double GetReal(int index) const;

  /// Whether the field holds exactly one item and it is a string: the form of a field that
  /// names one thing, such as a texture (kvx_CUtilRyxAccess).
  bool IsSingleStr() const noexcept;

  /// Appends a copy of value as a string item; value may be bytes of this field itself
  /// (GetStrView). Throws std::bad_alloc, and std::length_error when the field's strings would
  /// hold more than MaxStrBytes.
  void AppendStr(std::string_view value);
  /// The same for an engine string.
  void AppendStr(const kvx_CUtilStr& value) { AppendStr(value.GetView()); }
  /// The same for a C string, which must not be null.
  void AppendStr(const char* value) { AppendStr(std::string_view(value)); }
  /// Appends an integer item; throws std::bad_alloc.
  void AppendInt(std::int64_t value);
  /// Appends a real item; throws std::bad_alloc.
  void AppendReal(double value);
  /// Removes every item; the field keeps its block for the next ones.
  void Clear() noexcept;
  /// Makes value the field's one string item, as Clear and AppendStr would, but all or nothing:
  /// a failure to allocate leaves the old items. value may be bytes of this field itself.
  void SetSingleStr(std::string_view value);

  /// Same kinds and values in the same order; reals compare by their bits (0.0 and -0.0 differ),
  /// except that every NaN equals every NaN.
  bool IsEqual(const kvx_CUtilRyxField& other) const noexcept;
  /// A new field with the same items, in a block of its own; throws std::bad_alloc.
  kvx_CUtilPtr<kvx_CUtilRyxField> CalcCopy() const;

 private:
  friend class kvx_CUtilRyxTreeBuilder;
  friend class kvx_CUtilRyxTextWriter;

  // An item's value; a string's points to its bytes' length (four bytes, unaligned) and the
  // bytes behind it. The kinds stand apart, a byte each, so that an item takes nine bytes.
  union Value {
    const char* str;
    std::int64_t intVal;
    double realVal;
  };
  static constexpr std::size_t kLenBytes = 4;
  static std::string_view StrAt(const char* at) noexcept {
    std::uint32_t len;
    std::memcpy(&len, at, sizeof len);
    return {at + kLenBytes, len};
  }
  // The kinds follow capacity values, and the string bytes follow the kinds.
  std::uint8_t* Kinds() const noexcept {
    return reinterpret_cast<std::uint8_t*>(values + Capacity());
  }
  char* StrArea() const noexcept { return reinterpret_cast<char*>(Kinds() + Capacity()); }
  std::size_t Capacity() const noexcept { return ownBlock ? Head().capacity : count; }

  const Value& ValueAt(int index, kvx_EUtilRyxItemKind kind) const;
  // Appends an item; a string item takes its bytes from str, which may lie in this field.
  void AppendItem(kvx_EUtilRyxItemKind kind, Value value, std::string_view str);
  // Moves the items into a larger block of the field's own with room for one more item, whose
  // string (if any) has strBytes; returns the old block, which the caller frees once nothing
  // points into it.
  void* Grow(bool forStr, std::size_t strBytes);
  void SwapItems(kvx_CUtilRyxField& other) noexcept;

  // In front of the values of a block of the field's own: the items it has room for, and how
  // its string area is used.
  struct BlockHead {
    std::size_t capacity;
    std::size_t bytesUsed;
    std::size_t byteCapacity;
  };
  static_assert(sizeof(BlockHead) % alignof(Value) == 0, "the values stay aligned");
  BlockHead& Head() const noexcept { return reinterpret_cast<BlockHead*>(values)[-1]; }

  // Items come from one block: the reader's arena (ownBlock false; room for count items) or a
  // block of the field's own from the array hooks, holding its head, capacity values, capacity
  // kinds and then the string area. count and the flag go into the tail of the base; a read
  // tree holds one field an entry, so the field stays at three words.
  std::uint32_t count : 31;
  std::uint32_t ownBlock : 1;
  Value* values = nullptr;
};
