#include "comp/resmgr/comp_resmgrbeneath_p.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// As many links as the kernel follows in one resolution.
constexpr int kMaxLinks = 40;
// openat2 refuses a ".." step while any rename runs on the system, however harmless; a
// bounded number of tries keeps a busy machine from failing a legitimate name.
constexpr int kMaxKernelTries = 32;

int OpenAt(int dir, const char* name, int flags) {
  int fd;
  do {
    fd = ::openat(dir, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The kernel's resolution beneath root. Not open, with errno, when refused; ENOSYS, or EPERM
// from a sandbox that does not know the call (older container profiles), means "walk".
kvx_CUtilFileDesc OpenByKernel(int root, const std::string& name) {
  open_how how{};
  how.flags = kReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int tries = 1;; ++tries) {
    const long fd = ::syscall(SYS_openat2, root, name.c_str(), &how, sizeof how);
    if (fd >= 0) return kvx_CUtilFileDesc(static_cast<int>(fd));
    if (errno != EINTR && (errno != EAGAIN || tries == kMaxKernelTries)) return {};
  }
}

// The path that the kernel knows fd by; empty when it cannot tell (no /proc).
std::string PathOfDesc(int fd) {
  char link[40];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string path(PATH_MAX, '\0');
  const ssize_t size = ::readlink(link, path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) == path.size()) return {};
  path.resize(static_cast<std::size_t>(size));
  return path;
}

bool IsBeneath(const std::string& path, const std::string& rootPath) {
  const std::size_t start = rootPath == "/" ? 1 : rootPath.size() + 1;
  return path.size() > start && path.compare(0, rootPath.size(), rootPath) == 0 &&
         path[start - 1] == '/';
}

// The target of the link name in dir (or of the link that dir itself is, for an empty name).
bool ReadLinkAt(int dir, const char* name, std::string& target) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t size = ::readlinkat(dir, name, buffer.data(), buffer.size());
  if (size <= 0 || static_cast<std::size_t>(size) == buffer.size()) return false;
  buffer.resize(static_cast<std::size_t>(size));
  target = std::move(buffer);
  return true;
}

// Puts the components of text onto todo so that the first comes off first; empty components
// ("a//b", a trailing '/') name the same folder and are dropped.
void PushParts(std::vector<std::string>& todo, std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find('/', start);
    if (stop == std::string_view::npos) stop = text.size();
    if (stop > start) parts.emplace_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

std::string JoinPath(const std::string& rootPath, const std::vector<std::string>& names,
                     const std::string& last) {
  std::string path = rootPath == "/" ? std::string() : rootPath;
  for (const std::string& name : names) path += "/" + name;
  return path + "/" + last;
}

// The walk for kernels without openat2: each folder is entered by a descriptor of the one
// before it, never through a link, so nothing renamed meanwhile changes where it leads.
kvx_CUtilFileDesc OpenByWalk(int root, const std::string& rootPath, const std::string& name,
                             std::string& path) {
  std::vector<kvx_CUtilFileDesc> folders;  // entered below the root, the innermost last
  std::vector<std::string> names;          // their names
  std::vector<std::string> todo;           // the components still to walk, the next one last
  PushParts(todo, name);
  int links = 0;
  while (!todo.empty()) {
    const std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (folders.empty()) return {};
      folders.pop_back();
      names.pop_back();
      continue;
    }
    const int dir = folders.empty() ? root : folders.back().Get();
    std::string target;
    if (todo.empty()) {
      kvx_CUtilFileDesc file(OpenAt(dir, part.c_str(), kReadFlags | O_NOFOLLOW));
      if (file.IsOpen()) {
        path = JoinPath(rootPath, names, part);
        return file;
      }
      if (errno != ELOOP) return {};
      // A link. One swapped for something else since is walked again, as a link hop.
      if (!ReadLinkAt(dir, part.c_str(), target)) {
        if (errno != EINVAL) return {};
        target = part;
      }
    } else {
      kvx_CUtilFileDesc entry(OpenAt(dir, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat info;
      if (!entry.IsOpen() || ::fstat(entry.Get(), &info) != 0) return {};
      if (S_ISDIR(info.st_mode)) {
        folders.push_back(std::move(entry));
        names.push_back(part);
        continue;
      }
      // The link read is the one just opened, whatever has taken its name since.
      if (!S_ISLNK(info.st_mode) || !ReadLinkAt(entry.Get(), "", target)) return {};
    }
    if (++links > kMaxLinks || target.front() == '/') return {};
    PushParts(todo, target);
  }
  return {};  // the name ends in a folder
}
}  // namespace

kvx_CUtilFileDesc kvx_CCompResMgrBeneath::Open(int root, const std::string& rootPath,
                                               const std::string& name, std::string& path) {
  kvx_CUtilFileDesc file = OpenByKernel(root, name);
  if (file.IsOpen()) {
    // The kernel names what it opened; when it cannot (no /proc), the walk does.
    std::string opened = PathOfDesc(file.Get());
    if (!opened.empty()) {
      // Moved out of the root since: it is no longer a resource of the root.
      if (!IsBeneath(opened, rootPath)) return {};
      path = std::move(opened);
      return file;
    }
  } else if (errno != ENOSYS && errno != EPERM) {
    return {};
  }
  return OpenByWalk(root, rootPath, name, path);
}
