#include "util/stream/util_memstream.h"

#include <algorithm>
#include <cstring>

#include "util/stream/util_rawblock.h"

kvx_CUtilMemStream::~kvx_CUtilMemStream() = default;

std::size_t kvx_CUtilMemStream::Read(void* dst, std::size_t size) {
  const std::size_t count = pos < bytes.size() ? std::min(size, bytes.size() - pos) : 0;
  if (count) std::memcpy(dst, bytes.data() + pos, count);
  pos += count;
  return count;
}

std::size_t kvx_CUtilMemStream::ReadView(const void*& data, std::size_t maxSize) {
  const std::size_t count = pos < bytes.size() ? std::min(maxSize, bytes.size() - pos) : 0;
  data = count ? bytes.data() + pos : nullptr;
  pos += count;
  return count;
}

bool kvx_CUtilMemStream::Write(const void* src, std::size_t size) {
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
