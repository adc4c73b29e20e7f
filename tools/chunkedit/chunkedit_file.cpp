#include "chunkedit_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "util/file/util_filedesc.h"

namespace {
std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// The reason for errno value error, as the system words it.
std::string Because(int error) {
  return std::string(": ") + std::strerror(error) + ".";
}

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1 << 20));
  return text;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

kvx_CChunkEditFile::Stamp StampOfInfo(const struct stat& info) {
  kvx_CChunkEditFile::Stamp stamp;
  stamp.valid = true;
  stamp.dev = info.st_dev;
  stamp.ino = info.st_ino;
  stamp.size = info.st_size;
  stamp.mtime = info.st_mtim;
  stamp.mode = info.st_mode;
  stamp.uid = info.st_uid;
  stamp.gid = info.st_gid;
  return stamp;
}

int OpenRetrying(int dirFd, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(dirFd, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The temporary file beside the target: removed again unless it took the target's place.
class TempName {
 public:
  TempName(int dirFd, std::string name) : dirFd(dirFd), name(std::move(name)) {}
  TempName(const TempName&) = delete;
  TempName& operator=(const TempName&) = delete;
  ~TempName() {
    if (!name.empty()) ::unlinkat(dirFd, name.c_str(), 0);
  }
  const std::string& Get() const noexcept { return name; }
  void Keep() noexcept { name.clear(); }

 private:
  int dirFd;
  std::string name;
};

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A write that makes no progress fails as much as one that reports an error.
      error = count < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = errno;
      return false;
    }
    if (count == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return true;
}

// The file a save replaces: path itself, or the file its links lead to; "" (and the reason in
// error) when path is a link that leads nowhere or cannot be followed.
std::string TargetOf(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "Cannot save: no file name was given.";
    return {};
  }
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (real) return real.get();
  const int realError = errno;
  struct stat info;
  if (realError == ENOENT && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
    return path;  // a new file
  }
  error = "Cannot save " + Quoted(path) + ": cannot follow it to the file it names" +
          Because(realError);
  return {};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a file of a name no other file has, beside target, with O_EXCL: nothing that was
// there before, a link neither, is ever opened.
int CreateTemp(int dirFd, const std::string& name, std::string& tempName) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = name + ".saving-";
    for (int i = 0; i < 6; ++i) candidate += kChars[pick(random)];
    // 0666: the kernel applies the umask, which is the mode a new file gets.
    const int fd = OpenRetrying(dirFd, candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      tempName = std::move(candidate);
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// The owner and group of like, as far as this process may give them: anyone may give a file
// of theirs a group they belong to, only the superuser another owner. False with errno for a
// failure other than a refused permission.
bool CarryOwner(int fd, const kvx_CChunkEditFile::Stamp& like, bool& ownerKept) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  ownerKept = info.st_uid == like.uid;
  if (ownerKept && info.st_gid == like.gid) return true;
  if (::fchown(fd, like.uid, like.gid) == 0) {
    ownerKept = true;
    return true;
  }
  if (errno != EPERM) return false;
  if (info.st_gid != like.gid && ::fchown(fd, uid_t(-1), like.gid) != 0 && errno != EPERM) {
    return false;
  }
  return true;
}
}  // namespace

bool kvx_CChunkEditFile::Stamp::IsSameFile(const Stamp& other) const noexcept {
  return valid == other.valid && dev == other.dev && ino == other.ino && size == other.size &&
         mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec;
}

std::uint64_t kvx_CChunkEditFile::CalcSizeBound() noexcept {
  std::uint64_t bound = MaxFileSize;
  rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    bound = std::min<std::uint64_t>(bound, limit.rlim_cur / MemoryPerFileByte);
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    bound = std::min(bound, std::uint64_t(pages) * std::uint64_t(pageSize) / MemoryPerFileByte);
  }
  return bound;
}

kvx_CChunkEditFile::Stamp kvx_CChunkEditFile::StampOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  return StampOfInfo(info);
}

bool kvx_CChunkEditFile::IsWritable(const std::string& path, const Stamp& stamp) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno == ENOENT;
  return ::geteuid() != 0 || (stamp.mode & 0222) != 0;
}

bool kvx_CChunkEditFile::Read(const std::string& path, std::string& bytes, Stamp& stamp,
                              std::string& error) {
  const std::string cannot = "Cannot open " + Quoted(path);
  // Looked at before it is opened: opening a FIFO waits for a writer, a device may act on it.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    const int statError = errno;
    error = cannot + Because(statError);
    return false;
  }
  const auto notAFile = [&] {
    error = cannot + ": it is " + KindOf(info.st_mode) + ", and the editor opens files only.";
    return false;
  };
  if (!S_ISREG(info.st_mode)) return notAFile();
  const kvx_CUtilFileDesc fd(
      OpenRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // What was opened is what counts: the name may have been given to something else meanwhile.
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
    const int openError = errno;
    error = cannot + Because(openError);
    return false;
  }
  if (!S_ISREG(info.st_mode)) return notAFile();
  const std::uint64_t bound = CalcSizeBound();
  if (std::uint64_t(info.st_size) > bound) {
    error = cannot + ": it holds " + Megabytes(std::uint64_t(info.st_size)) +
            ", and the editor opens files of up to " + Megabytes(bound) + " (it needs about " +
            std::to_string(MemoryPerFileByte) + " times a file's size in memory).";
    return false;
  }
  std::string read(static_cast<std::size_t>(info.st_size), '\0');
  int readError = 0;
  if (!ReadAll(fd.Get(), read, readError)) {
    error = cannot + ": reading failed" + Because(readError);
    return false;
  }
  bytes = std::move(read);
  stamp = StampOfInfo(info);
  return true;
}

bool kvx_CChunkEditFile::Write(const std::string& path, std::string_view bytes, const Stamp& like,
                               Stamp& written, std::string& error) {
  const std::string target = TargetOf(path, error);
  if (target.empty()) return false;
  const std::string cannot = "Cannot save " + Quoted(path);
  // errno of a failed step, taken before building the text can change it.
  int failure = 0;
  const auto fail = [&](const std::string& what) {
    error = cannot + what + Because(failure);
    return false;
  };
  struct stat info;
  Stamp keep = like;
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = cannot + ": it is " + KindOf(info.st_mode) + ", and the editor replaces files only.";
      return false;
    }
    keep = StampOfInfo(info);
  }
  const std::string folder = FolderOf(target);
  const kvx_CUtilFileDesc dirFd(
      OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() < 0) {
    failure = errno;
    return fail(": cannot open its folder " + Quoted(folder));
  }
  const std::string name = NameOf(target);
  std::string tempName;
  const kvx_CUtilFileDesc fd(CreateTemp(dirFd.Get(), name, tempName));
  if (fd.Get() < 0) {
    failure = errno;
    return fail(": cannot create a temporary file in " + Quoted(folder));
  }
  TempName temp(dirFd.Get(), tempName);
  const std::string tempPath = Quoted(folder + "/" + tempName);
  if (!WriteAll(fd.Get(), bytes, failure)) {
    return fail(": writing the temporary file " + tempPath + " failed");
  }
  if (keep.valid) {
    bool ownerKept = false;
    if (!CarryOwner(fd.Get(), keep, ownerKept)) {
      failure = errno;
      return fail(": cannot give " + tempPath + " the file's owner");
    }
    // Set-user and set-group bits on a file of another owner would lend that owner's rights.
    if (::fchmod(fd.Get(), keep.mode & (ownerKept ? 07777 : 0777)) != 0) {
      failure = errno;
      return fail(": cannot give " + tempPath + " the file's mode");
    }
  }
  if (::fsync(fd.Get()) != 0 || ::fstat(fd.Get(), &info) != 0) {
    failure = errno;
    return fail(": flushing " + tempPath + " to disk failed");
  }
  if (::renameat(dirFd.Get(), tempName.c_str(), dirFd.Get(), name.c_str()) != 0) {
    failure = errno;
    return fail(": cannot put the new file in its place");
  }
  temp.Keep();
  written = StampOfInfo(info);
  if (::fsync(dirFd.Get()) != 0) {
    failure = errno;
    error = "Saved " + Quoted(path) + ", but flushing its folder " + Quoted(folder) +
            " to disk failed, so the new file may not survive a crash" + Because(failure);
    return false;
  }
  return true;
}
