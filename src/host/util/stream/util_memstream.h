#pragma once
#include <string>
#include <string_view>

#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

/// A stream over a growable block of memory, which the stream owns.
///
/// The scratch stream of the standard environment's stream source. It lends its bytes
/// (ReadView), so the readers of strings and chunks take a text in memory in one piece, without
/// a copy; an engine string written whole into it while it is empty (WriteStr) is kept itself,
/// shared, until the next write. Its writes never fail: running out of memory throws
/// std::bad_alloc.
/// \ingroup host_stream
class KVX_UTIL_API kvx_CUtilMemStream : public kvx_CUtilStream {
 public:
  /// An empty stream.
  kvx_CUtilMemStream() = default;
  /// A stream holding content, at position 0.
  explicit kvx_CUtilMemStream(std::string content) : bytes(std::move(content)) {}
  ~kvx_CUtilMemStream() override;

  /// Copies up to size bytes from the position; fewer only at the end.
  std::size_t Read(void* dst, std::size_t size) override;
  /// Lends up to maxSize bytes of the stream's own block from the position: valid until the
  /// next write.
  std::size_t ReadView(const void*& data, std::size_t maxSize) override;
  /// Writes the bytes at the position, growing the block; past the end, zero bytes fill the gap
  /// first. Always true; throws std::bad_alloc.
  bool Write(const void* src, std::size_t size) override;
  /// Into an empty stream at position 0, keeps str itself; elsewhere, and in a class made from
  /// this one, writes its bytes through Write.
  bool WriteStr(const kvx_CUtilStr& str) override;
  /// Moves the position; before the start it is taken as the start.
  void SetPos(std::int64_t offset, int origin) override;
  /// The current position.
  std::int64_t GetPos() const override { return static_cast<std::int64_t>(pos); }
  /// The number of bytes held.
  std::int64_t GetSize() const override { return static_cast<std::int64_t>(GetContent().size()); }

  /// The whole content whatever the position, for readers that take it in one piece and for
  /// tests; it changes with the next write. A string kept whole is copied out for it, once.
  const std::string& GetBytes() const;

 private:
  std::string_view GetContent() const noexcept {
    return shared.IsEmpty() ? std::string_view(bytes) : shared.GetView();
  }

  // While shared holds the content, bytes is empty or (after GetBytes) a copy of it.
  mutable std::string bytes;
  kvx_CUtilStr shared;
  std::size_t pos = 0;
};
