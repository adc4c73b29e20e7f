#include "util/stream/util_memstream.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "util/stream/util_rawblock.h"

kvx_CUtilMemStream::~kvx_CUtilMemStream() = default;

std::size_t kvx_CUtilMemStream::Read(void* dst, std::size_t size) {
  const std::string_view content = GetContent();
  const std::size_t count = pos < content.size() ? std::min(size, content.size() - pos) : 0;
  if (count) std::memcpy(dst, content.data() + pos, count);
  pos += count;
  return count;
}

std::size_t kvx_CUtilMemStream::ReadView(const void*& data, std::size_t maxSize) {
  const std::string_view content = GetContent();
  const std::size_t count = pos < content.size() ? std::min(maxSize, content.size() - pos) : 0;
  data = count ? content.data() + pos : nullptr;
  pos += count;
  return count;
}

bool kvx_CUtilMemStream::WriteStr(const kvx_CUtilStr& str) {
  // A stream made from this one may take the writes itself (one that refuses them, in tests):
  // only the memory stream as it is keeps the string.
  const bool keep = typeid(*this) == typeid(kvx_CUtilMemStream);
  if (!keep || pos != 0 || GetSize() != 0 || str.GetLen() == 0) {
    return kvx_CUtilStream::WriteStr(str);
  }
  shared = str;
  pos = str.GetLen();
  return true;
}

const std::string& kvx_CUtilMemStream::GetBytes() const {
  if (!shared.IsEmpty() && bytes.empty()) bytes.assign(shared.GetView());
  return bytes;
}

bool kvx_CUtilMemStream::Write(const void* src, std::size_t size) {
  // A kept string becomes the stream's own block first, with room for this write, before it is
  // let go (a copy that fails leaves the stream as it was); it stays alive to the end of the
  // write, as src may point into it.
  if (!shared.IsEmpty() && bytes.empty()) {
    kvx_CUtilRawBlock::ReserveAdvised(bytes, std::max(shared.GetLen(), pos + size));
    bytes.assign(shared.GetView());
  }
  const kvx_CUtilStr held = std::move(shared);
  if (pos > bytes.size()) bytes.resize(pos);
  // Doubling as std::string would, but on large pages where the block is large: a chunk's
  // text is often written whole into a fresh stream.
  if (size > bytes.capacity() - pos) {
    kvx_CUtilRawBlock::ReserveAdvised(bytes, std::max(pos + size, 2 * bytes.capacity()));
  }
  const std::size_t overlap = std::min(size, bytes.size() - pos);
  bytes.replace(pos, overlap, static_cast<const char*>(src), size);
  pos += size;
  return true;
}

void kvx_CUtilMemStream::SetPos(std::int64_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == OriginCurrent) base = GetPos();
  if (origin == OriginEnd) base = GetSize();
  pos = static_cast<std::size_t>(std::max<std::int64_t>(0, base + offset));
}
