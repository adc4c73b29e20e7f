#pragma once
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/file/util_filedesc.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

/// A stream on a file, made by Open or AdoptRead. The stream owns the file's descriptor and
/// closes it when the last reference goes; it keeps a reference to the handler given at opening.
///
/// Every failed read, write or size query is reported (severity 2) to that handler under the
/// report-or-throw rule, so a full disk or a file-size limit never passes silently: codes
/// "util/stream/util_filestream." + read_failed, write_failed and stat_failed, with the path as
/// the context and the system's reason (strerror) as placeholder [1]. (A process that keeps
/// SIGXFSZ at its default is killed by the system at a file-size limit before any report can
/// be made; tools that write files ignore that signal.) Positions are the stream's own: moving
/// one never fails.
/// \ingroup host_stream
class KVX_UTIL_API kvx_CUtilFileStream : public kvx_CUtilStream {
 public:
  /// The modes of Open.
  enum : int {
    ModeRead = 0,   ///< An existing regular file, read only: a write is reported (EBADF).
    ModeWrite = 1,  ///< Created (0666 less the umask) or emptied; can also be set back and read.
  };

  /// The stream on path, or null when the file cannot be opened: reported under the
  /// report-or-throw rule (util/stream/util_filestream.cannot_open, severity 2, with the path as
  /// context and the reason as [1]), or, when openError is given, told there as an errno value
  /// instead (0 on success), for callers to whom a missing file is an ordinary answer. An empty
  /// path, or one with a NUL byte (which would name another file), opens nothing and fails with
  /// ENOENT. The handler is kept for the stream's later reports.
  ///
  /// For reading, only a regular file is opened; anything else (a FIFO, a device, a folder, a
  /// socket) is refused at once as util/stream/util_filestream.not_a_file (its kind as [1]),
  /// told as EISDIR for a folder and EINVAL for the rest, so that no open waits for a writer and
  /// no read gives what is not a file's content.
  static kvx_CUtilPtr<kvx_CUtilFileStream> Open(kvx_CUtilMsgHandler* handler,
                                                const kvx_CUtilStr& path, int mode,
                                                int* openError = nullptr);
  /// A reading stream on a descriptor that the caller opened for reading (with O_NONBLOCK, so
  /// that the open itself could not wait), named path in GetPath and in reports: the road of an
  /// opener that resolves names itself, as the folder resource manager does. desc holds the
  /// descriptor, `kvx_CUtilFileDesc(fd)` (util/file/util_filedesc.h), and the stream takes it:
  /// every refusal, and a failure to allocate, closes it. Refused as by Open unless it is a
  /// regular file (a descriptor that is not open: cannot_open, EBADF). Reads wait for their
  /// bytes: O_NONBLOCK is cleared.
  static kvx_CUtilPtr<kvx_CUtilFileStream> AdoptRead(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& path,
                                                     kvx_CUtilFileDesc desc,
                                                     int* openError = nullptr);
  ~kvx_CUtilFileStream() override;

  /// Up to size bytes from the position; fewer at the end, or up to a failed read, which is
  /// reported as read_failed (thrown without a handler).
  std::size_t Read(void* dst, std::size_t size) override;
  /// All size bytes at the position: true, or false after reporting write_failed (thrown
  /// without a handler) with the reason: ENOSPC for a full disk, EFBIG past a file-size limit,
  /// EBADF for a reading stream. The bytes that fit stay written, and the position is past them.
  bool Write(const void* src, std::size_t size) override;
  /// Moves the position; before the start it is taken as the start. Never fails.
  void SetPos(std::int64_t offset, int origin) override;
  /// The current position.
  std::int64_t GetPos() const override { return pos; }
  /// The file's size now, as the system tells it (another program may change it); the position
  /// after a failure, reported as stat_failed.
  std::int64_t GetSize() const override;

  /// The path the stream was opened by (with AdoptRead, the name the caller gave).
  const kvx_CUtilStr& GetPath() const noexcept { return path; }

 private:
  kvx_CUtilFileStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& path,
                      kvx_CUtilFileDesc&& desc);
  void ReportFailure(const char* key, const char* what, int error) const;

  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler;
  kvx_CUtilStr path;
  kvx_CUtilFileDesc desc;
  std::int64_t pos = 0;
};
