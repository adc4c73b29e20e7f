#pragma once
// Collects small pieces of output in a block and hands the stream whole blocks, so that
// encoders make one virtual call per block instead of one per character or pixel.
#include <cstddef>
#include <cstring>

#include "util/stream/util_rawblock.h"
#include "util/stream/util_stream.h"

class kvx_CUtilBlockWriter {
 public:
  enum : std::size_t { BlockSize = 64 * 1024 };

  explicit kvx_CUtilBlockWriter(kvx_CUtilStream* target) : stream(target), block(BlockSize) {}
  kvx_CUtilBlockWriter(const kvx_CUtilBlockWriter&) = delete;
  kvx_CUtilBlockWriter& operator=(const kvx_CUtilBlockWriter&) = delete;

  // Room for at least size bytes (size <= BlockSize) at the returned place; Commit(n) then
  // keeps the first n of them.
  unsigned char* Reserve(std::size_t size) {
    if (BlockSize - used < size) Flush();
    return block.Get() + used;
  }
  void Commit(std::size_t size) noexcept { used += size; }
  // The bytes free at the place Reserve gave, for encoders that fill as much as fits.
  std::size_t GetRoom() const noexcept { return BlockSize - used; }
  void Put(unsigned char byte) { *Reserve(1) = byte, ++used; }
  // Large pieces go straight to the stream.
  void PutBytes(const void* bytes, std::size_t size) {
    if (!size) return;
    if (size <= BlockSize - used) {
      std::memcpy(block.Get() + used, bytes, size);
      used += size;
      return;
    }
    Flush();
    if (ok) ok = stream->Write(bytes, size);
  }

  // Writes what is pending. False once any write has failed; what follows a failure is
  // dropped, since the stream has already reported it.
  bool Flush() {
    if (ok && used) ok = stream->Write(block.Get(), used);
    used = 0;
    return ok;
  }

 private:
  kvx_CUtilStream* stream;
  kvx_CUtilRawBlock block;
  std::size_t used = 0;
  bool ok = true;
};
