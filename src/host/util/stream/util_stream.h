#pragma once
// Byte streams: written, set back to a position and read. Reference counted.
#include <cstddef>
#include <cstdint>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"

class KVX_UTIL_API kvx_CUtilStream : public kvx_CUtilPtrBase {
 public:
  enum : int { OriginStart = 0, OriginCurrent = 1, OriginEnd = 2 };

  ~kvx_CUtilStream() override;

  // Up to size bytes from the current position; fewer only at the end.
  virtual std::size_t Read(void* dst, std::size_t size) = 0;
  // Like Read, but lends the bytes where the stream holds them instead of copying them: data
  // points at up to maxSize bytes from the current position, valid until the stream is next
  // changed, and the position moves past them. 0 when the stream has no such store (the
  // default) or is at its end; readers then use Read.
  virtual std::size_t ReadView(const void*& data, std::size_t maxSize);
  // All size bytes at the current position, or a report (and false) through the stream's rules.
  virtual bool Write(const void* src, std::size_t size) = 0;
  // SetPos(0, 0) goes back to the start.
  virtual void SetPos(std::int64_t offset, int origin) = 0;
  virtual std::int64_t GetPos() const = 0;
  virtual std::int64_t GetSize() const = 0;

  // The bytes from the current position to the end.
  std::int64_t GetLeft() const {
    const std::int64_t left = GetSize() - GetPos();
    return left > 0 ? left : 0;
  }
};
