#include "util/ryx/util_ryxaccesstree.h"

#include "util/ryx/util_ryxmsg.h"

namespace {
// Splits path at '/' into names; false when a component is empty or no name.
class PathNames {
 public:
  explicit PathNames(std::string_view path) : rest(path) {}
  bool IsWellFormed() const noexcept {
    if (rest.empty()) return false;
    std::string_view left = rest;
    while (true) {
      const std::size_t slash = left.find('/');
      if (!kvx_CUtilRyxChunk::IsName(left.substr(0, slash))) return false;
      if (slash == std::string_view::npos) return true;
      left.remove_prefix(slash + 1);
    }
  }
  // The next name, and whether it is the last one.
  std::string_view Next(bool& isLast) noexcept {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    isLast = slash == std::string_view::npos;
    rest.remove_prefix(isLast ? rest.size() : slash + 1);
    return name;
  }
  // Components after the current one.
  int CountLeft() const noexcept {
    int count = rest.empty() ? 0 : 1;
    for (const char c : rest) count += c == '/';
    return count;
  }

 private:
  std::string_view rest;
};

void ReportPath(kvx_CUtilMsgHandler* handler, const char* code, const char* stdText,
                const kvx_CUtilStr& info, const kvx_CUtilStr& path, std::string_view name) {
  kvx_CUtilRyxMsg::Report(handler, kvx_UtilSeverityError, code, stdText, info,
                          {path, kvx_CUtilStr(name)});
}
}  // namespace

kvx_CUtilPtr<kvx_CUtilRyxField> kvx_CUtilRyxAccessTree::AccessFieldVal(
    kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, kvx_CUtilRyxChunk* chunk,
    const kvx_CUtilStr& path, bool reportMissing, bool create) {
  PathNames names(path.GetView());
  if (!names.IsWellFormed()) {
    ReportPath(handler, "util/ryx/util_ryxaccess.bad_path",
               "\"[1]\" is no path: a path is entry names joined by '/'", info, path, {});
    return {};
  }
  if (!chunk) {
    ReportPath(handler, "util/ryx/util_ryxaccess.null_chunk",
               "There is no chunk to look up \"[1]\" in", info, path, {});
    return {};
  }
  kvx_CUtilRyxChunk* at = chunk;
  while (true) {
    bool isLast = false;
    const std::string_view name = names.Next(isLast);
    const int index = at->FindIndex(name);
    if (index < 0 && create) {
      // Refused before anything is made, so that a failure leaves the tree as it was.
      if (at->CalcDepth() + names.CountLeft() > kvx_CUtilRyxChunk::MaxDepth) {
        ReportPath(handler, "util/ryx/util_ryxaccess.too_deep",
                   "Making \"[1]\" would nest chunks too deep", info, path, name);
        return {};
      }
      if (isLast) return at->AddField(handler, info, kvx_CUtilStr(name));
      at = at->AddChunk(handler, info, kvx_CUtilStr(name));
      if (!at) return {};
      continue;
    }
    if (index < 0) {
      if (reportMissing) {
        ReportPath(handler, "util/ryx/util_ryxaccess.missing",
                   "The path \"[1]\" leads nowhere: there is no entry \"[2]\"", info, path, name);
      }
      return {};
    }
    if (isLast) {
      if (kvx_CUtilRyxField* field = at->GetField(index)) return field;
      ReportPath(handler, "util/ryx/util_ryxaccess.wrong_kind",
                 "The path \"[1]\" ends at \"[2]\", a sub-chunk, not a field", info, path, name);
      return {};
    }
    kvx_CUtilRyxChunk* sub = at->GetChunk(index);
    if (!sub) {
      ReportPath(handler, "util/ryx/util_ryxaccess.wrong_kind",
                 "The path \"[1]\" goes through \"[2]\", a field, not a sub-chunk", info, path,
                 name);
      return {};
    }
    at = sub;
  }
}

bool kvx_CUtilRyxAccessTree::FindEntry(kvx_CUtilRyxChunk* chunk, std::string_view path,
                                       kvx_CUtilRyxChunk*& holder, int& index) {
  PathNames names(path);
  if (!chunk || !names.IsWellFormed()) return false;
  for (kvx_CUtilRyxChunk* at = chunk; at;) {
    bool isLast = false;
    const int found = at->FindIndex(names.Next(isLast));
    if (found < 0) return false;
    if (isLast) {
      holder = at;
      index = found;
      return true;
    }
    at = at->GetChunk(found);
  }
  return false;
}
