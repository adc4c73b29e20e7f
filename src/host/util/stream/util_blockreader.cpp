/*
 * Keeps a window of unread bytes, start to end with cur moving through it. The constructor first
 * tries to borrow the stream's own memory; when the window runs short, Fill carries the unread
 * tail into an owned block and reads on behind it.
 */
#include "util/stream/util_blockreader_p.h"

#include <algorithm>
#include <cstring>

kvx_CUtilBlockReader::kvx_CUtilBlockReader(kvx_CUtilStream* stream)
    : stream(stream), total(static_cast<std::uint64_t>(stream->GetLeft())) {
  const void* data = nullptr;
  const std::size_t lent =
      stream->ReadView(data, static_cast<std::size_t>(std::min<std::uint64_t>(total, SIZE_MAX)));
  start = cur = static_cast<const unsigned char*>(data);
  end = cur + lent;
}

bool kvx_CUtilBlockReader::Fill(std::size_t size) {
  const std::size_t have = GetAvail();
  const auto streamLeft = static_cast<std::uint64_t>(stream->GetLeft());
  // Need calls only with size above have, so the subtraction cannot wrap. Refusing here leaves the
  // window untouched.
  if (streamLeft < size - have) return false;
  // Small inputs get a block of their own size, not a full one.
  const std::size_t wanted = std::max<std::size_t>(
      size, static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, have + streamLeft)));
  // Must be taken before start and cur are reset below, or the offset would lose the bytes already
  // skipped.
  before = GetOffset();
  if (block.GetSize() < wanted) {
    kvx_CUtilRawBlock grown(wanted);
    if (have) std::memcpy(grown.Get(), cur, have);
    block = std::move(grown);
  } else if (have) {
    std::memmove(block.Get(), cur, have);
  }
  std::size_t got = have;
  while (got < size) {
    const std::size_t count = stream->Read(block.Get() + got, block.GetSize() - got);
    if (!count) break;
    got += count;
  }
  start = cur = block.Get();
  end = cur + got;
  return got >= size;
}
