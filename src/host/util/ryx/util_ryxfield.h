#pragma once
// A field of a data chunk: an ordered list of items, each a string, an integer or a real.
// Reference counted; a field knows nothing of the name or place it has in a chunk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxarena.h"
#include "util/str/util_str.h"

enum kvx_EUtilRyxItemKind : int {
  kvx_UtilRyxItemStr = 0,
  kvx_UtilRyxItemInt = 1,
  kvx_UtilRyxItemReal = 2,
};

class KVX_UTIL_API kvx_CUtilRyxField : public kvx_CUtilPtrBase {
  KVX_UTIL_RYX_ARENA_ALLOC

 public:
  // The longest string item, and the most string bytes one field holds.
  static constexpr std::size_t MaxStrBytes = 0xFFFFFFFFu;

  kvx_CUtilRyxField() noexcept = default;
  kvx_CUtilRyxField(const kvx_CUtilRyxField&) = delete;
  kvx_CUtilRyxField& operator=(const kvx_CUtilRyxField&) = delete;
  ~kvx_CUtilRyxField() override;

  int GetCount() const noexcept { return count; }
  // The getters throw kvx_CUtilArrayOutOfRange for an index outside 0 to count - 1, and a
  // kvx_CUtilMsg ("util/ryx/util_ryxfield.wrong_kind") for an item of another kind.
  kvx_EUtilRyxItemKind GetKind(int index) const;
  std::string_view GetStrView(int index) const;  // valid until the field changes
  kvx_CUtilStr GetStr(int index) const;
  std::int64_t GetInt(int index) const;
  double GetReal(int index) const;

  // True when the field holds exactly one item and it is a string.
  bool IsSingleStr() const noexcept;

  // Appending throws std::bad_alloc, and std::length_error past MaxStrBytes.
  void AppendStr(std::string_view value);
  void AppendStr(const kvx_CUtilStr& value) { AppendStr(value.GetView()); }
  void AppendStr(const char* value) { AppendStr(std::string_view(value)); }
  void AppendInt(std::int64_t value);
  void AppendReal(double value);
  void Clear() noexcept;
  // Clear, then AppendStr: the field holds value as its one string.
  void SetSingleStr(std::string_view value);

  // Same kinds and values in the same order; reals compare by their bits, except that every NaN
  // equals every NaN.
  bool IsEqual(const kvx_CUtilRyxField& other) const noexcept;
  kvx_CUtilPtr<kvx_CUtilRyxField> CalcCopy() const;

 private:
  friend class kvx_CUtilRyxTreeBuilder;
  friend class kvx_CUtilRyxTextWriter;

  struct Item {
    union {
      const char* str;
      std::int64_t intVal;
      double realVal;
    };
    std::uint32_t len;  // of a string
    std::uint8_t kind;
  };

  const Item& ItemAt(int index, kvx_EUtilRyxItemKind kind) const;
  // Appends item; a string item takes its bytes from str, which may lie in this field.
  void AppendItem(const Item& item, std::string_view str);
  // Moves the items into a larger block of the field's own; returns the old block, which the
  // caller frees once nothing points into it.
  void* Grow(std::size_t strBytes);
  void SwapItems(kvx_CUtilRyxField& other) noexcept;

  // Items come from one block: the reader's arena (ownBlock false) or a block of the field's
  // own from the array hooks, holding capacity items followed by byteCapacity string bytes.
  // count comes first, into the tail of the base.
  int count = 0;
  Item* items = nullptr;
  int capacity = 0;
  std::uint32_t bytesUsed = 0;
  std::uint32_t byteCapacity = 0;
  bool ownBlock = false;
};
