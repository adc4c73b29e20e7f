#include "util/ryx/util_ryxfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "util/cont/util_array.h"
#include "util/msg/util_msg.h"

static_assert(sizeof(kvx_CUtilRyxField) == 4 * sizeof(void*), "a field stays at four words");

kvx_CUtilRyxField::~kvx_CUtilRyxField() {
  if (ownBlock) kvx_SysFreeArray(&Head());
}

const kvx_CUtilRyxField::Item& kvx_CUtilRyxField::ItemAt(int index,
                                                         kvx_EUtilRyxItemKind kind) const {
  if (index < 0 || index >= count) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxField item", "kvx_CUtilRyxField", count, index);
  }
  const Item& item = items[index];
  if (item.kind != kind) {
    throw kvx_CUtilMsg(kvx_CUtilStr("util/ryx/util_ryxfield.wrong_kind"),
                       kvx_CUtilStr("The item is of another kind than the one asked for"));
  }
  return item;
}

kvx_EUtilRyxItemKind kvx_CUtilRyxField::GetKind(int index) const {
  if (index < 0 || index >= count) {
    throw kvx_CUtilArrayOutOfRange("kvx_CUtilRyxField item", "GetKind", count, index);
  }
  return static_cast<kvx_EUtilRyxItemKind>(items[index].kind);
}

std::string_view kvx_CUtilRyxField::GetStrView(int index) const {
  const Item& item = ItemAt(index, kvx_UtilRyxItemStr);
  return {item.str, item.len};
}

kvx_CUtilStr kvx_CUtilRyxField::GetStr(int index) const {
  return kvx_CUtilStr(GetStrView(index));
}

std::int64_t kvx_CUtilRyxField::GetInt(int index) const {
  return ItemAt(index, kvx_UtilRyxItemInt).intVal;
}

double kvx_CUtilRyxField::GetReal(int index) const {
  return ItemAt(index, kvx_UtilRyxItemReal).realVal;
}

bool kvx_CUtilRyxField::IsSingleStr() const noexcept {
  return count == 1 && items[0].kind == kvx_UtilRyxItemStr;
}

namespace {
// Frees a replaced block once the value being appended, which may lie in it, has been copied.
struct OldBlock {
  void* block = nullptr;
  ~OldBlock() { kvx_SysFreeArray(block); }
};
// The most items a field holds: its capacity has 31 bits.
constexpr long long kMaxCapacity = 0x7FFFFFFF;
}  // namespace

void* kvx_CUtilRyxField::Grow(std::size_t strBytes) {
  std::size_t used = 0;  // a field read into an arena counts no bytes of its own yet
  for (int i = 0; i < count; ++i) used += items[i].kind == kvx_UtilRyxItemStr ? items[i].len : 0;
  if (strBytes > MaxStrBytes - used) throw std::length_error("kvx_CUtilRyxField strings");
  const int oldCapacity = static_cast<int>(capacity);
  const long long grownCount = std::max(2LL * oldCapacity, count + 1LL);
  if (grownCount > kMaxCapacity) throw std::bad_alloc();
  const int newCapacity =
      ownBlock && count < oldCapacity ? oldCapacity : static_cast<int>(grownCount);
  const std::size_t needBytes = used + strBytes;
  const std::size_t oldByteCapacity = ownBlock ? Head().byteCapacity : 0;
  const std::size_t newByteCapacity =
      ownBlock && needBytes <= oldByteCapacity
          ? oldByteCapacity
          : std::min<std::size_t>(std::max<std::size_t>(2 * oldByteCapacity, needBytes),
                                  MaxStrBytes);
  const std::size_t itemBytes = sizeof(Item) * static_cast<std::size_t>(newCapacity);
  auto* head =
      static_cast<BlockHead*>(kvx_SysAllocArray(sizeof(BlockHead) + itemBytes + newByteCapacity));
  auto* block = reinterpret_cast<Item*>(head + 1);
  char* bytes = reinterpret_cast<char*>(block) + itemBytes;
  // Strings move into the new block in item order, packed.
  char* at = bytes;
  for (int i = 0; i < count; ++i) {
    block[i] = items[i];
    if (items[i].kind != kvx_UtilRyxItemStr) continue;
    if (items[i].len) std::memcpy(at, items[i].str, items[i].len);
    block[i].str = at;
    at += items[i].len;
  }
  void* old = ownBlock ? &Head() : nullptr;
  items = block;
  capacity = static_cast<std::uint32_t>(newCapacity);
  head->bytesUsed = static_cast<std::uint32_t>(used);
  head->byteCapacity = static_cast<std::uint32_t>(newByteCapacity);
  ownBlock = 1;
  return old;
}

void kvx_CUtilRyxField::AppendItem(const Item& item, std::string_view str) {
  if (str.size() > MaxStrBytes) throw std::length_error("kvx_CUtilRyxField strings");
  OldBlock old;
  if (!ownBlock || count == static_cast<int>(capacity) ||
      str.size() > Head().byteCapacity - Head().bytesUsed) {
    old.block = Grow(str.size());
  }
  Item& slot = items[count];
  slot = item;
  if (item.kind == kvx_UtilRyxItemStr) {
    BlockHead& head = Head();
    char* bytes = reinterpret_cast<char*>(items + capacity) + head.bytesUsed;
    if (!str.empty()) std::memmove(bytes, str.data(), str.size());
    slot.str = bytes;
    slot.len = static_cast<std::uint32_t>(str.size());
    head.bytesUsed += static_cast<std::uint32_t>(str.size());
  }
  ++count;
}

void kvx_CUtilRyxField::AppendStr(std::string_view value) {
  Item item{};
  item.kind = kvx_UtilRyxItemStr;
  AppendItem(item, value);
}

void kvx_CUtilRyxField::AppendInt(std::int64_t value) {
  Item item{};
  item.intVal = value;
  item.kind = kvx_UtilRyxItemInt;
  AppendItem(item, {});
}

void kvx_CUtilRyxField::AppendReal(double value) {
  Item item{};
  item.realVal = value;
  item.kind = kvx_UtilRyxItemReal;
  AppendItem(item, {});
}

void kvx_CUtilRyxField::Clear() noexcept {
  count = 0;
  if (ownBlock) Head().bytesUsed = 0;
}

void kvx_CUtilRyxField::SetSingleStr(std::string_view value) {
  if (ownBlock && capacity >= 1 && value.size() <= Head().byteCapacity) {
    // Fits the block: nothing is allocated, and a value inside it moves down safely.
    Clear();
    AppendStr(value);
    return;
  }
  // A failure to allocate leaves the field as it was.
  kvx_CUtilRyxField fresh;
  fresh.AppendStr(value);
  SwapItems(fresh);
}

void kvx_CUtilRyxField::SwapItems(kvx_CUtilRyxField& other) noexcept {
  std::swap(items, other.items);
  std::swap(count, other.count);
  const std::uint32_t otherCapacity = other.capacity;
  const std::uint32_t otherOwnBlock = other.ownBlock;
  other.capacity = capacity;
  other.ownBlock = ownBlock;
  capacity = otherCapacity;
  ownBlock = otherOwnBlock;
}

namespace {
bool IsSameReal(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

bool kvx_CUtilRyxField::IsEqual(const kvx_CUtilRyxField& other) const noexcept {
  if (count != other.count) return false;
  for (int i = 0; i < count; ++i) {
    const Item& a = items[i];
    const Item& b = other.items[i];
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case kvx_UtilRyxItemStr:
        if (a.len != b.len || (a.len && std::memcmp(a.str, b.str, a.len) != 0)) return false;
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
    const Item& item = items[i];
    copy->AppendItem(item, item.kind == kvx_UtilRyxItemStr ? std::string_view(item.str, item.len)
                                                           : std::string_view());
  }
  return copy;
}
