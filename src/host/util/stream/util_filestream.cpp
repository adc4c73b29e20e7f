#include "util/stream/util_filestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {
kvx_CUtilStr ReasonOf(int error) {
  return kvx_CUtilStr(std::strerror(error));
}

// What a file that is not a regular one is, in the words of a report.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "an unknown kind of file";
}

kvx_CUtilMsg CannotOpenMsg(const kvx_CUtilStr& path, int error) {
  kvx_CUtilMsg msg("util/stream/util_filestream.cannot_open", "Cannot open the file: [1].");
  msg.AddInfo(path).AddInfo(ReasonOf(error));
  return msg;
}

// Tells the caller who asked for an errno value, or reports under the report-or-throw rule.
void RefuseOpen(kvx_CUtilMsgHandler* handler, int* openError, int error, const kvx_CUtilMsg& msg) {
  if (openError) {
    *openError = error;
  } else {
    kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, msg);
  }
}
}  // namespace

kvx_CUtilPtr<kvx_CUtilFileStream> kvx_CUtilFileStream::Open(kvx_CUtilMsgHandler* handler,
                                                            const kvx_CUtilStr& path, int mode,
                                                            int* openError) {
  if (openError) *openError = 0;
  // A path with a NUL byte would name a different file than the one asked for.
  int error = ENOENT;
  kvx_CUtilFileDesc desc;
  if (std::strlen(path.GetChars()) == path.GetLen() && !path.IsEmpty()) {
    // Opening for reading must not wait (a FIFO waits for a writer) nor make a terminal the
    // process's controlling one; what was opened is checked before anything is read.
    const int flags =
        mode == ModeWrite ? O_RDWR | O_CREAT | O_TRUNC : O_RDONLY | O_NONBLOCK | O_NOCTTY;
    int fd;
    do {
      fd = ::open(path.GetChars(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    error = errno;
    desc = kvx_CUtilFileDesc(fd);
  }
  if (!desc.IsOpen()) {
    RefuseOpen(handler, openError, error, CannotOpenMsg(path, error));
    return {};
  }
  if (mode != ModeWrite) return AdoptRead(handler, path, std::move(desc), openError);
  return kvx_CUtilPtr<kvx_CUtilFileStream>(new kvx_CUtilFileStream(handler, path, std::move(desc)));
}

kvx_CUtilPtr<kvx_CUtilFileStream> kvx_CUtilFileStream::AdoptRead(kvx_CUtilMsgHandler* handler,
                                                                 const kvx_CUtilStr& path,
                                                                 kvx_CUtilFileDesc desc,
                                                                 int* openError) {
  if (openError) *openError = 0;
  struct stat info;
  if (::fstat(desc.Get(), &info) != 0) {
    const int error = errno;
    RefuseOpen(handler, openError, error, CannotOpenMsg(path, error));
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    kvx_CUtilMsg msg("util/stream/util_filestream.not_a_file", "Not a regular file: [1].");
    msg.AddInfo(path).AddInfo(KindOf(info.st_mode));
    RefuseOpen(handler, openError, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, msg);
    return {};
  }
  // Reads wait for their bytes as file reads do: some file systems (network ones, mandatory
  // locks) honour O_NONBLOCK on regular files too.
  const int flags = ::fcntl(desc.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(desc.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    RefuseOpen(handler, openError, error, CannotOpenMsg(path, error));
    return {};
  }
  return kvx_CUtilPtr<kvx_CUtilFileStream>(new kvx_CUtilFileStream(handler, path, std::move(desc)));
}

kvx_CUtilFileStream::kvx_CUtilFileStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& path,
                                         kvx_CUtilFileDesc&& desc)
    : handler(handler), path(path), desc(std::move(desc)) {}

kvx_CUtilFileStream::~kvx_CUtilFileStream() = default;

void kvx_CUtilFileStream::ReportFailure(const char* key, const char* text, int error) const {
  kvx_CUtilMsgHandler::ReportOrThrow(handler.Get(), kvx_UtilSeverityError,
                                     (kvx_CUtilStr("util/stream/util_filestream.") + key).GetView(),
                                     text, path, {ReasonOf(error)});
}

std::size_t kvx_CUtilFileStream::Read(void* dst, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::pread(desc.Get(), static_cast<char*>(dst) + done, size - done, pos);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      ReportFailure("read_failed", "Cannot read the file: [1].", errno);
      break;
    }
    done += static_cast<std::size_t>(count);
    pos += count;
  }
  return done;
}

bool kvx_CUtilFileStream::Write(const void* src, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count =
        ::pwrite(desc.Get(), static_cast<const char*>(src) + done, size - done, pos);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A zero count makes no progress; it is as much a failure as an error.
      ReportFailure("write_failed", "Cannot write the file: [1].", count < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(count);
    pos += count;
  }
  return true;
}

void kvx_CUtilFileStream::SetPos(std::int64_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == OriginCurrent) base = pos;
  if (origin == OriginEnd) base = GetSize();
  pos = base + offset > 0 ? base + offset : 0;
}

std::int64_t kvx_CUtilFileStream::GetSize() const {
  struct stat info;
  if (::fstat(desc.Get(), &info) != 0) {
    ReportFailure("stat_failed", "Cannot tell the size of the file: [1].", errno);
    return pos;
  }
  return info.st_size;
}
