#pragma once
#include <cstddef>
#include <cstdint>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"

class kvx_CUtilStr;

/// A byte stream: written, set back to a position and read.
///
/// Reference counted: make one with new and hold it in a kvx_CUtilPtr. The engine's readers and
/// writers of strings, chunks and images take any stream; kvx_CUtilMemStream holds its bytes in
/// memory, kvx_CUtilFileStream works on a file, and an environment's stream source gives
/// scratch streams. Positions and sizes count bytes from the start. How a stream reports a
/// failure (a write it refuses) is its own rule; the memory stream has none to report.
/// \ingroup host_stream
class KVX_UTIL_API kvx_CUtilStream : public kvx_CUtilPtrBase {
 public:
  /// The origins of SetPos.
  enum : int {
    OriginStart = 0,    ///< From the start.
    OriginCurrent = 1,  ///< From the current position.
    OriginEnd = 2       ///< From the end.
  };

  ~kvx_CUtilStream() override;

  /// Copies up to size bytes from the current position to dst and moves past them: fewer only
  /// at the end (0 there), or when a read fails as the stream reports.
  virtual std::size_t Read(void* dst, std::size_t size) = 0;
  /// Like Read, but lends the bytes where the stream holds them instead of copying them: data
  /// points at up to maxSize bytes from the current position, valid until the stream is next
  /// changed, and the position moves past them. 0 when the stream has no such store (the
  /// default) or is at its end; readers then use Read.
  virtual std::size_t ReadView(const void*& data, std::size_t maxSize);
  /// Writes all size bytes at the current position, over what is there and growing the stream
  /// past its end, and moves past them; false, after a report through the stream's rules, when
  /// not all of them could be written.
  virtual bool Write(const void* src, std::size_t size) = 0;
  /// Writes the bytes of str as Write does. A stream may keep str itself instead of a copy (the
  /// memory stream does with a string written whole while it is empty); by default its bytes
  /// go to Write.
  virtual bool WriteStr(const kvx_CUtilStr& str);
  /// Moves the position to offset from origin; SetPos(0, 0) goes back to the start. A position
  /// before the start is taken as the start; one past the end is allowed, and a write there
  /// fills the gap with zero bytes.
  virtual void SetPos(std::int64_t offset, int origin) = 0;
  /// The current position.
  virtual std::int64_t GetPos() const = 0;
  /// The number of bytes in the stream.
  virtual std::int64_t GetSize() const = 0;

  /// The bytes from the current position to the end; 0 at or past the end.
  std::int64_t GetLeft() const {
    const std::int64_t left = GetSize() - GetPos();
    return left > 0 ? left : 0;
  }
};
