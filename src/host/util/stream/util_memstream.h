#pragma once
// A stream over a growable block of memory.
#include <string>

#include "util/stream/util_stream.h"

class KVX_UTIL_API kvx_CUtilMemStream : public kvx_CUtilStream {
 public:
  kvx_CUtilMemStream() = default;
  explicit kvx_CUtilMemStream(std::string content) : bytes(std::move(content)) {}
  ~kvx_CUtilMemStream() override;

  std::size_t Read(void* dst, std::size_t size) override;
  std::size_t ReadView(const void*& data, std::size_t maxSize) override;
  bool Write(const void* src, std::size_t size) override;
  void SetPos(std::int64_t offset, int origin) override;
  std::int64_t GetPos() const override { return static_cast<std::int64_t>(pos); }
  std::int64_t GetSize() const override { return static_cast<std::int64_t>(bytes.size()); }

  // The whole content, for readers that take it in one piece.
  const std::string& GetBytes() const noexcept { return bytes; }

 private:
  std::string bytes;
  std::size_t pos = 0;
};
