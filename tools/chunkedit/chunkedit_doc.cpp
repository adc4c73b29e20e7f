/*
 * Holds the document of a chunk editor: a tree of named entries, the file it belongs to, an undo
 * history and a clipboard. Open and SaveAs pass the text through memory and a message handler,
 * whose error records decide success. The edits of single entries go through Apply, which
 * snapshots the whole chunk, lets the edit run and records an undo step. SetChunk, Undo and Redo
 * swap the chunk pointer instead. Each edit returns a Change telling where entries went and came,
 * and an empty one means that nothing happened. Two file stamps, the last loaded or saved and the
 * last reported, detect changes on disk.
 */
#include "chunkedit_doc.h"

#include <string>
#include <utility>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxfield.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_textstreampos.h"
#include "util/stream/util_unicodestream.h"

namespace {
// The first error a handler received, as a user reads it: its text and its place, which also
// goes into pos when it names one.
std::string ErrorText(const kvx_CUtilMsgHandler& handler, const char* fallback,
                      kvx_CUtilTextStreamPos* pos = nullptr) {
  // Records below error severity are passed over, so a warning that came first does not hide the
  // error. The result reads "text (place)", or only the text when the record names no place.
  for (const kvx_CUtilMsgHandler::Record& record : handler.GetRecords()) {
    if (record.severity < kvx_UtilSeverityError) continue;
    std::string text(record.msg.CalcStdText().GetView());
    kvx_CUtilStrBuf place;
    if (kvx_CUtilMsg::GetInfoFrom(place, record.msg.GetInfo().GetChars(), 0) && place.GetLen()) {
      text += " (" + std::string(place.GetView()) + ")";
      if (pos) kvx_CUtilTextStreamPos::ParseStd(*pos, place.GetStr());
    }
    return text;
  }
  return fallback;
}

bool HasError(const kvx_CUtilMsgHandler& handler) {
  for (const kvx_CUtilMsgHandler::Record& record : handler.GetRecords()) {
    if (record.severity >= kvx_UtilSeverityError) return true;
  }
  return false;
}

// The name as the system takes it: an engine string may hold a NUL byte, which would cut the
// name short and name another file.
bool FileNameOf(const kvx_CUtilStr& path, std::string& name, std::string& error) {
  name = std::string(path.GetView());
  if (name.find('\0') == std::string::npos) return true;
  error = "The file name holds a NUL byte.";
  return false;
}

}  // namespace

// The chunk and the clipboard start empty but not null, so the methods below use both without a
// check.
kvx_CChunkEditDoc::kvx_CChunkEditDoc()
    : chunk(new kvx_CUtilRyxChunk()),
      clipboard(new kvx_CUtilRyxChunk()),
      format(kvx_UtilFormatUtf8) {}

// Reads into locals and takes them over only at the end, so OpenFailed leaves the old document as
// it was. OpenBroken does replace it: the chunk is then empty, path and format are the file's, and
// broken holds the text to mend.
kvx_CChunkEditDoc::OpenResult kvx_CChunkEditDoc::Open(const kvx_CUtilStr& newPath,
                                                      std::string& error, BrokenText& broken) {
  std::string name;
  std::string bytes;
  kvx_CChunkEditFile::Stamp newStamp;
  if (!FileNameOf(newPath, name, error) ||
      !kvx_CChunkEditFile::Read(name, bytes, newStamp, error)) {
    return OpenFailed;
  }
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  int foundFormat = kvx_UtilFormatUtf8;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> read;
  {
    // A memory stream lends its bytes to the reader in one piece; a text that does not read is
    // decoded from them after.
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(std::move(bytes)));
    read = kvx_CUtilRyxWork::ReadStream(handler.Get(), newPath, stream.Get(), true, foundFormat);
    if (!read || HasError(*handler)) {
      // The reader may give a chunk and still report errors; such a chunk is dropped, so broken
      // text does not open as a partial document.
      read = nullptr;
      // A view into the stream's own bytes, so it is used only inside this block, while the stream
      // lives.
      const std::string_view held = stream->GetBytes();
      // Binary data has no text to mend.
      if (kvx_CUtilRyxWork::IsBinary(held)) {
        error = ErrorText(*handler, "The file holds no chunk.");
        return OpenFailed;
      }
      kvx_CUtilTextStreamPos pos;
      broken.error = ErrorText(*handler, "The file holds no chunk.", &pos);
      broken.line = pos.line;
      broken.col = pos.col;
      broken.text = kvx_CUtilUnicodeStream::DecodeText(held, foundFormat);
    }
  }
  // The spare empty chunk is made before the history is cleared, so running out of memory here
  // still leaves the old document whole.
  chunk = read ? read : kvx_CUtilPtr<kvx_CUtilRyxChunk>(new kvx_CUtilRyxChunk());
  history.Clear();
  path = newPath;
  stamp = reported = newStamp;
  format = foundFormat;
  dirty = false;
  return read ? OpenChunk : OpenBroken;
}

void kvx_CChunkEditDoc::Clear() {
  // Made first because it can fail; nothing of the old document has been touched by then. The
  // clipboard is kept.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> empty(new kvx_CUtilRyxChunk());
  history.Clear();
  chunk = empty;
  path = kvx_CUtilStr();
  stamp = reported = kvx_CChunkEditFile::Stamp();
  format = kvx_UtilFormatUtf8;
  dirty = false;
}
kvx_CChunkEditDoc::SaveCheck kvx_CChunkEditDoc::CheckSave(const kvx_CUtilStr& newPath) {
  std::string name;
  std::string error;
  if (!FileNameOf(newPath, name, error)) return SaveFree;  // SaveAs tells why
  const kvx_CChunkEditFile::Stamp now = kvx_CChunkEditFile::StampOf(name);
  if (!now.valid) return SaveFree;
  if (!kvx_CChunkEditFile::IsWritable(name, now)) return SaveReadOnly;
  // Only the document's own file can have changed behind its back. Another path, or a document
  // without a valid stamp, has nothing to compare with.
  if (newPath != path || !stamp.valid || now.IsSameFile(stamp)) return SaveFree;
  // TakeDiskChange will not tell of this state again. The stamp itself stays, so a later CheckSave
  // still asks.
  reported = now;
  return SaveChangedOnDisk;
}

bool kvx_CChunkEditDoc::SaveAs(const kvx_CUtilStr& newPath, std::string& error) {
  std::string name;
  if (!FileNameOf(newPath, name, error)) return false;
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream());
  // Written to memory first: a chunk that cannot be written is found out before the file on disk
  // is touched.
  kvx_CUtilRyxWork::WriteStream(handler.Get(), newPath, stream.Get(), true, format, chunk.Get());
  if (HasError(*handler)) {
    error = ErrorText(*handler, "The chunk could not be written.");
    return false;
  }
  // The document's own file, gone since, comes back as it was.
  const kvx_CChunkEditFile::Stamp like = newPath == path ? stamp : kvx_CChunkEditFile::Stamp();
  kvx_CChunkEditFile::Stamp written;
  const bool saved = kvx_CChunkEditFile::Write(name, stream->GetBytes(), like, written, error);
  // Write can give a valid stamp and still return false. Path and stamp then follow the file, but
  // the document stays dirty.
  if (written.valid) {
    path = newPath;
    stamp = reported = written;
  }
  if (saved) dirty = false;
  return saved;
}

bool kvx_CChunkEditDoc::TakeDiskChange() {
  if (!stamp.valid) return false;
  const kvx_CChunkEditFile::Stamp now = kvx_CChunkEditFile::StampOf(std::string(path.GetView()));
  // A missing file is no change to take. A state told once is not told again, until the file
  // differs from both stamps.
  if (!now.valid || now.IsSameFile(stamp) || now.IsSameFile(reported)) return false;
  reported = now;
  return true;
}

template <class Mutate>
kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Apply(const Path& parent, Mutate mutate) {
  Change change;
  kvx_CUtilRyxChunk* at = kvx_CChunkEditLayout::FindChunk(chunk.Get(), parent);
  if (!at) return change;
  // Taken of the whole chunk, not only of the part at parent, since restoring and undoing both
  // swap the root.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> before = kvx_CChunkEditHistory::CalcSnapshot(*chunk);
  try {
    mutate(*at, change);
  } catch (...) {
    // The snapshot is the chunk as it was, whatever the failure left half done.
    chunk = before;
    throw;
  }
  // mutate leaves change empty when it refuses, and must not have altered the chunk then, since
  // nothing is restored here. Otherwise it sets index and counts, and Apply adds parent and
  // before.
  if (change.IsNone()) return change;
  change.parent = parent;
  change.before = before;
  // Without room for the step the change is not made: a change that cannot be undone would
  // leave a history that undoes into a chunk that was never there.
  try {
    history.Push({before, parent, change.index, change.removed, change.added});
  } catch (...) {
    chunk = before;
    throw;
  }
  dirty = true;
  return change;
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::SetChunk(
    const kvx_CUtilPtr<kvx_CUtilRyxChunk>& newChunk) {
  Change change;
  if (newChunk == chunk) return change;
  change = {chunk, {}, 0, chunk->GetCount(), newChunk->GetCount()};
  // The step is stored before the chunk is swapped, so a failure here leaves the document
  // unchanged. newChunk must not be null.
  history.Push({chunk, {}, 0, change.removed, change.added});
  chunk = newChunk;
  dirty = true;
  return change;
}

bool kvx_CChunkEditDoc::Copy(const Path& parent, int index, bool add) {
  const kvx_CUtilRyxChunk* at = kvx_CChunkEditLayout::FindChunk(chunk.Get(), parent);
  if (!at || index < 0 || index >= at->GetCount()) return false;
  // Built aside and swapped in at the end, so a failed copy keeps the old clipboard.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copied(
      add ? clipboard->CalcCopy() : kvx_CUtilPtr<kvx_CUtilRyxChunk>(new kvx_CUtilRyxChunk()));
  const kvx_CUtilStr name = at->GetName(index);
  // A name the clipboard holds already is replaced: the newest copy wins.
  const int existing = copied->FindIndex(name.GetView());
  if (existing >= 0) copied->Remove(existing);
  copied->InsertCopy(nullptr, {}, copied->GetCount(), name, *at, index);
  clipboard = copied;
  return true;
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Cut(const Path& parent, int index, bool add) {
  // The entry is deleted only once the clipboard holds it. Undo brings the entry back but does not
  // touch the clipboard.
  if (!Copy(parent, index, add)) return {};
  return Delete(parent, index);
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Paste(const Path& parent, int index) {
  return Apply(parent, [&](kvx_CUtilRyxChunk& at, Change& change) {
    // An index equal to the count is accepted and appends; Delete and Rename need an existing
    // entry and refuse it.
    if (index < 0 || index > at.GetCount() || clipboard->GetCount() == 0) return;
    for (int i = 0; i < clipboard->GetCount(); ++i) {
      // Names are checked against the chunk as it grows. Two entries pasted at 3 land at 3 and 4,
      // and the change says index 3, none removed, two added.
      at.InsertCopy(nullptr, {}, index + i, UniqueName(at, clipboard->GetName(i)), *clipboard, i);
    }
    change = {nullptr, {}, index, 0, clipboard->GetCount()};
  });
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::New(const Path& parent, int index) {
  return Apply(parent, [&](kvx_CUtilRyxChunk& at, Change& change) {
    if (index < 0 || index > at.GetCount()) return;
    kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField());
    field->AppendStr(kvx_CUtilStr());
    at.InsertField(nullptr, {}, index, UniqueName(at, "new_entry"), field.Get());
    change = {nullptr, {}, index, 0, 1};
  });
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Delete(const Path& parent, int index) {
  return Apply(parent, [&](kvx_CUtilRyxChunk& at, Change& change) {
    if (index < 0 || index >= at.GetCount()) return;
    at.Remove(index);
    change = {nullptr, {}, index, 1, 0};
  });
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Rename(const Path& parent, int index,
                                                    const kvx_CUtilStr& name, std::string& error) {
  return Apply(parent, [&](kvx_CUtilRyxChunk& at, Change& change) {
    // Renaming to the same name is no change, so it costs no undo step and does not make the
    // document dirty.
    if (index < 0 || index >= at.GetCount() || at.GetName(index) == name) return;
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
    if (!at.Rename(handler.Get(), {}, index, name)) {
      error = ErrorText(*handler, "The entry cannot have that name.");
      return;
    }
    change = {nullptr, {}, index, 1, 1};
  });
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::SetStr(const Path& parent, int index,
                                                    const kvx_CUtilStr& value) {
  return Apply(parent, [&](kvx_CUtilRyxChunk& at, Change& change) {
    if (index < 0 || index >= at.GetCount() || at.IsChunk(index)) return;
    kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField());
    field->AppendStr(value);
    // Name and place are read before Remove, which takes them away with the entry. The new field
    // goes back to the same index, and its place is set again only if the old entry had a line.
    const kvx_CUtilStr name = at.GetName(index);
    const kvx_CUtilStr context = at.GetContext(index);
    const int line = at.GetLine(index);
    const int col = at.GetCol(index);
    at.Remove(index);
    at.InsertField(nullptr, {}, index, name, field.Get());
    if (line > 0) at.SetPlace(index, context, line, col);
    change = {nullptr, {}, index, 1, 1};
  });
}

void kvx_CChunkEditDoc::ClearClipboard() {
  clipboard = new kvx_CUtilRyxChunk();
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Undo() {
  return Travel(true);
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Redo() {
  return Travel(false);
}

kvx_CChunkEditDoc::Change kvx_CChunkEditDoc::Travel(bool back) {
  kvx_CChunkEditHistory::Step step;
  if (!(back ? history.Undo(chunk, step) : history.Redo(chunk, step))) return {};
  // Takes the chunk being left as the change's before, so it must come ahead of the swap below.
  Change change{chunk, step.parent, step.index, step.added, step.removed};
  chunk = step.chunk;
  // Set in both directions, even when the step leads back to the content last saved.
  dirty = true;
  return change;
}

kvx_CUtilStr kvx_CChunkEditDoc::UniqueName(const kvx_CUtilRyxChunk& at,
                                           const kvx_CUtilStr& wanted) const {
  if (at.FindIndex(wanted.GetView()) < 0) return wanted;
  // Numbers start at 2: with new_entry taken, new_entry_2 is tried, then new_entry_3. The suffix
  // goes on the whole wanted name, so a taken a_2 becomes a_2_2.
  for (int number = 2;; ++number) {
    const kvx_CUtilStr candidate(std::string(wanted.GetView()) + "_" + std::to_string(number));
    if (at.FindIndex(candidate.GetView()) < 0) return candidate;
  }
}
