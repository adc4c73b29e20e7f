#pragma once
// Reads a stream in big blocks for decoders that look at a few bytes at a time, or takes the
// bytes in one piece when the stream lends them (memory streams), so that decoding makes one
// virtual call per block instead of one per item.
#include <cstddef>
#include <cstdint>

#include "util/stream/util_rawblock.h"
#include "util/stream/util_stream.h"

class kvx_CUtilBlockReader {
 public:
  enum : std::size_t { BlockSize = 256 * 1024 };

  explicit kvx_CUtilBlockReader(kvx_CUtilStream* stream);
  kvx_CUtilBlockReader(const kvx_CUtilBlockReader&) = delete;
  kvx_CUtilBlockReader& operator=(const kvx_CUtilBlockReader&) = delete;

  // The bytes the stream had left when reading began.
  std::uint64_t GetTotal() const noexcept { return total; }
  // Bytes taken with Skip so far.
  std::uint64_t GetOffset() const noexcept {
    return before + static_cast<std::uint64_t>(cur - start);
  }

  // Makes at least size bytes available at GetData(); false when the stream ends first.
  bool Need(std::size_t size) { return size <= GetAvail() || Fill(size); }
  const unsigned char* GetData() const noexcept { return cur; }
  std::size_t GetAvail() const noexcept { return static_cast<std::size_t>(end - cur); }
  // size <= GetAvail().
  void Skip(std::size_t size) noexcept { cur += size; }

 private:
  bool Fill(std::size_t size);

  kvx_CUtilStream* stream;
  kvx_CUtilRawBlock block;
  std::uint64_t total;
  std::uint64_t before = 0;  // bytes taken before start
  const unsigned char* start = nullptr;
  const unsigned char* cur = nullptr;
  const unsigned char* end = nullptr;
};
