#include "util/stream/util_filestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
kvx_CUtilStr ReasonOf(int error) {
  return kvx_CUtilStr(std::strerror(error));
}
}  // namespace

kvx_CUtilPtr<kvx_CUtilFileStream> kvx_CUtilFileStream::Open(kvx_CUtilMsgHandler* handler,
                                                            const kvx_CUtilStr& path, int mode,
                                                            int* openError) {
  if (openError) *openError = 0;
  // A path with a NUL byte would name a different file than the one asked for.
  int error = ENOENT;
  int fd = -1;
  if (std::strlen(path.GetChars()) == path.GetLen() && !path.IsEmpty()) {
    const int flags = mode == ModeWrite ? O_RDWR | O_CREAT | O_TRUNC : O_RDONLY;
    do {
      fd = ::open(path.GetChars(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    error = errno;
  }
  if (fd < 0) {
    if (openError) {
      *openError = error;
    } else {
      kvx_CUtilMsg msg("util/stream/util_filestream.cannot_open", "Cannot open the file: [1].");
      msg.AddInfo(path).AddInfo(ReasonOf(error));
      kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, msg);
    }
    return {};
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  kvx_CUtilPtr<kvx_CUtilFileStream> stream(new kvx_CUtilFileStream(handler, path, fd));
  closer.fd = -1;
  return stream;
}

kvx_CUtilFileStream::kvx_CUtilFileStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& path,
                                         int fd)
    : handler(handler), path(path), fd(fd) {}

kvx_CUtilFileStream::~kvx_CUtilFileStream() {
  ::close(fd);
}

void kvx_CUtilFileStream::ReportFailure(const char* key, const char* text, int error) const {
  kvx_CUtilMsg msg(kvx_CUtilStr("util/stream/util_filestream.") + key, text);
  msg.AddInfo(path).AddInfo(ReasonOf(error));
  kvx_CUtilMsgHandler::ReportOrThrow(handler.Get(), kvx_UtilSeverityError, msg);
}

std::size_t kvx_CUtilFileStream::Read(void* dst, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::pread(fd, static_cast<char*>(dst) + done, size - done, pos);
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
    const ssize_t count = ::pwrite(fd, static_cast<const char*>(src) + done, size - done, pos);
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
  if (::fstat(fd, &info) != 0) {
    ReportFailure("stat_failed", "Cannot tell the size of the file: [1].", errno);
    return pos;
  }
  return info.st_size;
}
