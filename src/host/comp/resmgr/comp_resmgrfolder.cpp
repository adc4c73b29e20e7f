#include "comp/resmgr/comp_resmgrfolder.h"

#include <fcntl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "comp/resmgr/comp_resmgrbeneath_p.h"
#include "util/file/util_filedesc.h"
#include "util/stream/util_filestream.h"

namespace {
// A relative path of plain components: nothing that climbs out, restarts at the root or names
// the same folder again, and no NUL byte that would cut the name short.
bool IsPlainRelative(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t stop = name.find('/', start);
    if (stop == std::string_view::npos) stop = name.size();
    const std::string_view part = name.substr(start, stop - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = stop + 1;
  }
  return true;
}

// The canonical path with every link followed; empty when it does not exist.
std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}
}  // namespace

kvx_CCompResMgrFolder::kvx_CCompResMgrFolder(const kvx_CUtilStr& root) : root(root) {}

kvx_CCompResMgrFolder::~kvx_CCompResMgrFolder() = default;

kvx_CUtilStr kvx_CCompResMgrFolder::Resolve(const kvx_CUtilStr& resName) const {
  const kvx_CUtilPtr<kvx_CUtilFileStream> stream = OpenStream(resName);
  return stream ? stream->GetPath() : kvx_CUtilStr();
}

kvx_CUtilPtr<kvx_CUtilFileStream> kvx_CCompResMgrFolder::OpenStream(
    const kvx_CUtilStr& resName) const {
  if (!IsPlainRelative(resName.GetView()) || root.GetView().find('\0') != std::string_view::npos) {
    return {};
  }
  // The root is resolved on every call: it may itself be a link that has moved since. It is
  // the caller's folder; what lies below it may be anybody's.
  const std::string realRoot = RealPath(root.GetChars());
  if (realRoot.empty()) return {};
  const kvx_CUtilFileDesc rootDesc(::open(realRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!rootDesc.IsOpen()) return {};
  std::string path;
  kvx_CUtilFileDesc file =
      kvx_CCompResMgrBeneath::Open(rootDesc.Get(), realRoot, std::string(resName.GetView()), path);
  if (!file.IsOpen()) return {};
  int openError;
  return kvx_CUtilFileStream::AdoptRead(nullptr, kvx_CUtilStr(path), std::move(file), &openError);
}

bool kvx_CCompResMgrFolder::OpenResource(const kvx_CUtilStr&, const kvx_CUtilStr& resName,
                                         bool needPath, int variant, kvx_CUtilStr& outPath,
                                         kvx_CUtilPtr<kvx_CUtilStream>& outStream, bool& outIsCopy,
                                         int mode) {
  outStream = nullptr;
  outIsCopy = false;
  if (variant != VariantBase || mode != ModeRead) return false;
  kvx_CUtilPtr<kvx_CUtilFileStream> stream = OpenStream(resName);
  if (!stream) return false;
  if (needPath) outPath = stream->GetPath();
  outStream = stream;
  return true;
}
