/*
 * Walks a '/'-separated path through nested chunks, one name per level, to a field or an entry.
 * AccessFieldVal and SetFieldStr share the Access loop, which checks the path, descends by
 * FindIndex and GetChunk, and hands over to MakeTail at the first missing name when it may create.
 * PathNames is the cursor both advance, so MakeTail goes on exactly where the loop stopped.
 * FindEntry does its own walk, without reports or changes.
 */
#include "util/ryx/util_ryxaccesstree.h"

#include "util/msg/util_msghandler.h"

namespace {
// Splits path at '/' into names; false when a component is empty or no name.
class PathNames {
 public:
  explicit PathNames(std::string_view path) : rest(path) {}
  // Works on a copy of rest, so the check does not move the cursor and Next still starts at the
  // first name.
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
    // Behind the last name rest becomes empty: "a/b" gives a with "b" left, then b with isLast set
    // and nothing left.
    rest.remove_prefix(isLast ? rest.size() : slash + 1);
    return name;
  }
  // Components after the current one.
  int CountLeft() const noexcept {
    // This is also the number of chunks still to be made when the current name is missing: with a
    // missing in "a/b/c", "b/c" is left and counts 2, for the chunks a and b; c is the field.
    int count = rest.empty() ? 0 : 1;
    for (const char c : rest) count += c == '/';
    return count;
  }

 private:
  std::string_view rest;
};

// Path becomes placeholder [1] and name [2]; texts without a [2] pass an empty name. The severity
// is an error, so without a handler this throws and the caller's empty return is not reached.
void ReportPath(kvx_CUtilMsgHandler* handler, const char* code, const char* stdText,
                const kvx_CUtilStr& info, const kvx_CUtilStr& path, std::string_view name) {
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, code, stdText, info,
                                     {path, kvx_CUtilStr(name)});
}

// Makes the missing end of a path, name and the names left, with value (if any) as the new
// field's one string: detached first, then linked into holder by one insertion, so that a
// failure on the way leaves holder as it was.
kvx_CUtilPtr<kvx_CUtilRyxField> MakeTail(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                         kvx_CUtilRyxChunk& holder, std::string_view name,
                                         bool isLast, PathNames& names, const kvx_CUtilStr* value) {
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField);
  // Set while nothing is linked yet, so a failure here costs only the detached field.
  if (value) field->SetSingleStr(value->GetView());
  if (isLast) {
    if (!holder.InsertField(handler, info, holder.GetCount(), kvx_CUtilStr(name), field.Get()))
      return {};
    return field;
  }
  const kvx_CUtilPtr<kvx_CUtilRyxChunk> head(new kvx_CUtilRyxChunk);
  kvx_CUtilRyxChunk* at = head.Get();
  // head will carry name itself, so the loop makes only the chunks between it and the field. For a
  // missing a in "a/b/c", next is b, which is added below head, then c, which ends the loop and
  // names the field. For "a/c" the loop does not run and the field goes straight into head.
  kvx_CUtilStr next(names.Next(isLast));
  for (; !isLast; next = kvx_CUtilStr(names.Next(isLast))) {
    at = at->AddChunk(handler, info, next);
    if (!at) return {};
  }
  // The field goes in first and head last, because inserting head is the one step that changes
  // holder; on failure the new chunks and field are released with their pointers.
  if (!at->InsertField(handler, info, 0, next, field.Get()) ||
      !holder.InsertChunk(handler, info, holder.GetCount(), kvx_CUtilStr(name), head.Get())) {
    return {};
  }
  return field;
}

// The common walk behind both public accessors. A null value leaves the field's content alone.
// With create set, a missing name never reaches the reportMissing test, and reportMissing silences
// only missing entries: a bad path, a null chunk or an entry of the wrong kind is reported
// regardless.
kvx_CUtilPtr<kvx_CUtilRyxField> Access(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                       kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path,
                                       bool reportMissing, bool create, const kvx_CUtilStr* value) {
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
    // at is the deepest chunk that exists on the path, and the new entry is appended to it.
    if (index < 0 && create) {
      // Refused before anything is made, so that a failure leaves the tree as it was.
      if (at->CalcDepth() + names.CountLeft() > kvx_CUtilRyxChunk::MaxDepth) {
        ReportPath(handler, "util/ryx/util_ryxaccess.too_deep",
                   "Making \"[1]\" would nest chunks too deep", info, path, name);
        return {};
      }
      return MakeTail(handler, info, *at, name, isLast, names, value);
    }
    if (index < 0) {
      if (reportMissing) {
        ReportPath(handler, "util/ryx/util_ryxaccess.missing",
                   "The path \"[1]\" leads nowhere: there is no entry \"[2]\"", info, path, name);
      }
      return {};
    }
    if (isLast) {
      if (kvx_CUtilRyxField* field = at->GetField(index)) {
        // Strong by itself: the old string stays when the new one finds no room.
        if (value) field->SetSingleStr(value->GetView());
        return field;
      }
      ReportPath(handler, "util/ryx/util_ryxaccess.wrong_kind",
                 "The path \"[1]\" ends at \"[2]\", a sub-chunk, not a field", info, path, name);
      return {};
    }
    // Null here means that the entry is a field, which has nothing below it for the remaining
    // names.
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
}  // namespace

kvx_CUtilPtr<kvx_CUtilRyxField> kvx_CUtilRyxAccessTree::AccessFieldVal(
    kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, kvx_CUtilRyxChunk* chunk,
    const kvx_CUtilStr& path, bool reportMissing, bool create) {
  return Access(handler, info, chunk, path, reportMissing, create, nullptr);
}

kvx_CUtilPtr<kvx_CUtilRyxField> kvx_CUtilRyxAccessTree::SetFieldStr(kvx_CUtilMsgHandler* handler,
                                                                    const kvx_CUtilStr& info,
                                                                    kvx_CUtilRyxChunk* chunk,
                                                                    const kvx_CUtilStr& path,
                                                                    const kvx_CUtilStr& value) {
  return Access(handler, info, chunk, path, false, true, &value);
}

// Accepts a field or a sub-chunk as the last entry. holder and index are written only on success,
// so the caller's values survive a false.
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
    // A field in mid-path gives null, which ends the loop and leads to the false below.
    at = at->GetChunk(found);
  }
  return false;
}
