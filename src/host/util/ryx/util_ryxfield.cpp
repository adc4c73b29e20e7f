/*
 * Keeps an ordered list of string, integer and real items in one block of memory: a head with the
 * capacities, then the values, one kind byte per item, and the string bytes. Every append goes
 * through AppendItem, which calls Grow when the field has no block of its own or its block is
 * full. A field whose items lie in an arena therefore moves them into its own block at the first
 * append. Readers check index and kind before they touch a value, and copying and replacing are
 * built on the same append path.
 */
#include "util/ryx/util_ryxfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "util/cont/util_array.h"
#include "util/msg/util_msg.h"

// The capacities live in the block head rather than in the object, which keeps it this small; a
// further member would stop the build here.
static_assert(sizeof(kvx_CUtilRyxField) == 3 * sizeof(void*), "a field stays at three words");

kvx_CUtilRyxField::~kvx_CUtilRyxField() {
  // Items in an arena are not this field's to free.
  if (ownBlock) kvx_SysFreeArray(&Head());
}

// The index is checked before the kind, since Kinds() may only be read below count. The kind tells
// which member of Value was stored, so no getter may read one without passing here.
const kvx_CUtilRyxField::Value& kvx_CUtilRyxField::ValueAt(int index,
                                                           kvx_EUtilRyxItemKind kind) const {
  if (index < 0 || index >= GetCount()) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxField item", "kvx_CUtilRyxField", GetCount(),
                                   index);
  }
  if (Kinds()[index] != kind) {
    throw kvx_CUtilMsg(kvx_CUtilStr("util/ryx/util_ryxfield.wrong_kind"),
                       kvx_CUtilStr("The item is of another kind than the one asked for"));
  }
  return values[index];
}

kvx_EUtilRyxItemKind kvx_CUtilRyxField::GetKind(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxField item", "GetKind", GetCount(), index);
  }
  return static_cast<kvx_EUtilRyxItemKind>(Kinds()[index]);
}

// The view points at the field's own bytes: an append that grows the block, or new content after
// Clear, leaves it dangling or changed.
std::string_view kvx_CUtilRyxField::GetStrView(int index) const {
  return StrAt(ValueAt(index, kvx_UtilRyxItemStr).str);
}

kvx_CUtilStr kvx_CUtilRyxField::GetStr(int index) const {
  return kvx_CUtilStr(GetStrView(index));
}

std::int64_t kvx_CUtilRyxField::GetInt(int index) const {
  return ValueAt(index, kvx_UtilRyxItemInt).intVal;
}

double kvx_CUtilRyxField::GetReal(int index) const {
  return ValueAt(index, kvx_UtilRyxItemReal).realVal;
}

bool kvx_CUtilRyxField::IsSingleStr() const noexcept {
  return count == 1 && Kinds()[0] == kvx_UtilRyxItemStr;
}

namespace {
// Frees a replaced block once the value being appended, which may lie in it, has been copied.
struct OldBlock {
  void* block = nullptr;
  ~OldBlock() { kvx_SysFreeArray(block); }
};

// The most items a field holds: its count has 31 bits.
constexpr long long kMaxCapacity = 0x7FFFFFFF;
}  // namespace

// Moves all items to a new block with room for one more, and returns the old block, or null if the
// items were in an arena. The caller must free it, but only after copying the new string. Nothing
// in the field changes before the allocation has succeeded.
void* kvx_CUtilRyxField::Grow(bool forStr, std::size_t strBytes) {
  // A field read into an arena has no block head: its use is counted here.
  std::size_t strings = 0;
  // Space taken, length prefixes included, whereas strings counts text alone for the limit.
  std::size_t used = 0;
  for (int i = 0; i < count; ++i) {
    if (Kinds()[i] != kvx_UtilRyxItemStr) continue;
    const std::size_t len = StrAt(values[i].str).size();
    strings += len;
    used += kLenBytes + len;
  }
  if (strBytes > MaxStrBytes - strings) throw std::length_error("kvx_CUtilRyxField strings");
  const auto oldCapacity = static_cast<long long>(Capacity());
  // Doubling keeps repeated appends cheap: 4 full slots become 8, and 0 become 1.
  const long long grownCount = std::max(2 * oldCapacity, count + 1LL);
  if (grownCount > kMaxCapacity) throw std::bad_alloc();
  // When only the string bytes ran out, the item capacity stays: 3 items in 8 slots keep 8.
  const std::size_t newCapacity =
      static_cast<std::size_t>(ownBlock && count < oldCapacity ? oldCapacity : grownCount);
  const std::size_t needBytes = used + (forStr ? kLenBytes + strBytes : 0);
  const std::size_t oldByteCapacity = ownBlock ? Head().byteCapacity : 0;
  // With 100 bytes before and 120 needed this gives 200; coming from an arena it gives exactly
  // what is needed.
  const std::size_t newByteCapacity = ownBlock && needBytes <= oldByteCapacity
                                          ? oldByteCapacity
                                          : std::max(2 * oldByteCapacity, needBytes);
  const std::size_t itemBytes = (sizeof(Value) + 1) * newCapacity;
  auto* head =
      static_cast<BlockHead*>(kvx_SysAllocArray(sizeof(BlockHead) + itemBytes + newByteCapacity));
  auto* newValues = reinterpret_cast<Value*>(head + 1);
  auto* newKinds = reinterpret_cast<std::uint8_t*>(newValues + newCapacity);
  // Strings move into the new block in item order, packed.
  char* at = reinterpret_cast<char*>(newKinds + newCapacity);
  for (int i = 0; i < GetCount(); ++i) {
    newValues[i] = values[i];
    newKinds[i] = Kinds()[i];
    if (newKinds[i] != kvx_UtilRyxItemStr) continue;
    const std::size_t bytes = kLenBytes + StrAt(values[i].str).size();
    std::memcpy(at, values[i].str, bytes);
    newValues[i].str = at;
    at += bytes;
  }
  // Must come before values is redirected, because the old head is found through it.
  void* old = ownBlock ? &Head() : nullptr;
  values = newValues;
  head->capacity = newCapacity;
  head->bytesUsed = used;
  head->byteCapacity = newByteCapacity;
  ownBlock = 1;
  return old;
}

void kvx_CUtilRyxField::AppendItem(kvx_EUtilRyxItemKind kind, Value value, std::string_view str) {
  const bool isStr = kind == kvx_UtilRyxItemStr;
  if (str.size() > MaxStrBytes) throw std::length_error("kvx_CUtilRyxField strings");
  OldBlock old;
  // ownBlock is tested first, as there is no head to read without it.
  if (!ownBlock || count == Head().capacity ||
      (isStr && kLenBytes + str.size() > Head().byteCapacity - Head().bytesUsed)) {
    old.block = Grow(isStr, str.size());
  }
  if (isStr) {
    BlockHead& head = Head();
    char* at = StrArea() + head.bytesUsed;
    const auto len = static_cast<std::uint32_t>(str.size());
    // The bytes first: they may lie in this block, right behind where the length goes.
    if (!str.empty()) std::memmove(at + kLenBytes, str.data(), str.size());
    std::memcpy(at, &len, sizeof len);
    value.str = at;
    head.bytesUsed += kLenBytes + str.size();
  }
  // Nothing from here on can throw, so a failed append leaves the items as they were.
  values[count] = value;
  Kinds()[count] = static_cast<std::uint8_t>(kind);
  ++count;
}

void kvx_CUtilRyxField::AppendStr(std::string_view value) {
  AppendItem(kvx_UtilRyxItemStr, Value{}, value);
}

void kvx_CUtilRyxField::AppendInt(std::int64_t value) {
  Value item{};
  item.intVal = value;
  AppendItem(kvx_UtilRyxItemInt, item, {});
}

void kvx_CUtilRyxField::AppendReal(double value) {
  Value item{};
  item.realVal = value;
  AppendItem(kvx_UtilRyxItemReal, item, {});
}

// Keeps the block for later appends.
void kvx_CUtilRyxField::Clear() noexcept {
  count = 0;
  if (ownBlock) Head().bytesUsed = 0;
}

void kvx_CUtilRyxField::SetSingleStr(std::string_view value) {
  if (ownBlock && Head().capacity >= 1 && kLenBytes + value.size() <= Head().byteCapacity) {
    // Fits the block: nothing is allocated, and a value inside it moves down safely.
    Clear();
    AppendStr(value);
    return;
  }
  // A failure to allocate leaves the field as it was.
  kvx_CUtilRyxField fresh;
  fresh.AppendStr(value);
  // Now fresh holds the old items and frees their block, if owned, on return; value was copied
  // before that, so it may lie there.
  SwapItems(fresh);
}

// count is a bit-field, which std::swap cannot bind to. ownBlock has to travel with values, since
// it decides who frees them.
void kvx_CUtilRyxField::SwapItems(kvx_CUtilRyxField& other) noexcept {
  std::swap(values, other.values);
  const std::uint32_t otherCount = other.count;
  const std::uint32_t otherOwnBlock = other.ownBlock;
  other.count = count;
  other.ownBlock = ownBlock;
  count = otherCount;
  ownBlock = otherOwnBlock;
}

namespace {
// Any two NaNs match; otherwise the bits decide, so 0.0 and -0.0 differ although == calls them
// equal.
bool IsSameReal(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// Kinds must match too: integer 1 is not equal to real 1.0. Where the items are stored and how
// much room is spare play no part.
bool kvx_CUtilRyxField::IsEqual(const kvx_CUtilRyxField& other) const noexcept {
  if (count != other.count) return false;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t kind = Kinds()[i];
    if (kind != other.Kinds()[i]) return false;
    const Value& a = values[i];
    const Value& b = other.values[i];
    switch (kind) {
      case kvx_UtilRyxItemStr:
        if (StrAt(a.str) != StrAt(b.str)) return false;
        break;
      case kvx_UtilRyxItemInt:
        if (a.intVal != b.intVal) return false;
        break;
      default:
        if (!IsSameReal(a.realVal, b.realVal)) return false;
        break;
    }
  }
  return true;
}

kvx_CUtilPtr<kvx_CUtilRyxField> kvx_CUtilRyxField::CalcCopy() const {
  kvx_CUtilPtr<kvx_CUtilRyxField> copy(new kvx_CUtilRyxField);
  for (int i = 0; i < count; ++i) {
    const auto kind = static_cast<kvx_EUtilRyxItemKind>(Kinds()[i]);
    // AppendItem replaces the string pointer passed in values[i] with one into the copy's block,
    // so the copy shares no memory with this field or its arena.
    copy->AppendItem(kind, values[i],
                     kind == kvx_UtilRyxItemStr ? StrAt(values[i].str) : std::string_view());
  }
  return copy;
}
