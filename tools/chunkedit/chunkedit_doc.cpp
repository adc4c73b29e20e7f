#include "chunkedit_doc.h"

#include <string>
#include <utility>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

namespace {
// The first error a handler received, as a user reads it: its text and its place.
std::string ErrorText(const kvx_CUtilMsgHandler& handler, const char* fallback) {
  for (const kvx_CUtilMsgHandler::Record& record : handler.GetRecords()) {
    if (record.severity < kvx_UtilSeverityError) continue;
    std::string text(record.msg.CalcStdText().GetView());
    kvx_CUtilStrBuf place;
    if (kvx_CUtilMsg::GetInfoFrom(place, record.msg.GetInfo().GetChars(), 0) && place.GetLen()) {
      text += " (" + std::string(place.GetView()) + ")";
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

// Takes entries inserted at index out again unless the insertion is kept: a paste is all of the
// clipboard or nothing.
class InsertUndo {
 public:
  InsertUndo(kvx_CUtilRyxChunk& chunk, int index) : chunk(chunk), index(index) {}
  InsertUndo(const InsertUndo&) = delete;
  InsertUndo& operator=(const InsertUndo&) = delete;
  ~InsertUndo() {
    while (count > 0) chunk.Remove(index + --count);
  }
  void Inserted() noexcept { ++count; }
  void Keep() noexcept { count = 0; }

 private:
  kvx_CUtilRyxChunk& chunk;
  int index;
  int count = 0;
};
}  // namespace

kvx_CChunkEditDoc::kvx_CChunkEditDoc()
    : chunk(new kvx_CUtilRyxChunk()),
      clipboard(new kvx_CUtilRyxChunk()),
      format(kvx_UtilFormatUtf8) {}

bool kvx_CChunkEditDoc::Open(const kvx_CUtilStr& newPath, std::string& error) {
  std::string name;
  std::string bytes;
  kvx_CChunkEditFile::Stamp newStamp;
  if (!FileNameOf(newPath, name, error) ||
      !kvx_CChunkEditFile::Read(name, bytes, newStamp, error)) {
    return false;
  }
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  // A memory stream lends its bytes to the reader in one piece.
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(std::move(bytes)));
  int foundFormat = kvx_UtilFormatUtf8;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> read =
      kvx_CUtilRyxWork::ReadStream(handler.Get(), newPath, stream.Get(), true, foundFormat);
  if (!read || HasError(*handler)) {
    error = ErrorText(*handler, "The file holds no chunk.");
    return false;
  }
  chunk = read;
  path = newPath;
  stamp = reported = newStamp;
  format = foundFormat;
  dirty = false;
  return true;
}

kvx_CChunkEditDoc::SaveCheck kvx_CChunkEditDoc::CheckSave(const kvx_CUtilStr& newPath) {
  std::string name;
  std::string error;
  if (!FileNameOf(newPath, name, error)) return SaveFree;  // SaveAs tells why
  const kvx_CChunkEditFile::Stamp now = kvx_CChunkEditFile::StampOf(name);
  if (!now.valid) return SaveFree;
  if (!kvx_CChunkEditFile::IsWritable(name, now)) return SaveReadOnly;
  if (newPath != path || !stamp.valid || now.IsSameFile(stamp)) return SaveFree;
  reported = now;
  return SaveChangedOnDisk;
}

bool kvx_CChunkEditDoc::SaveAs(const kvx_CUtilStr& newPath, std::string& error) {
  std::string name;
  if (!FileNameOf(newPath, name, error)) return false;
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream());
  kvx_CUtilRyxWork::WriteStream(handler.Get(), newPath, stream.Get(), true, format, chunk.Get());
  if (HasError(*handler)) {
    error = ErrorText(*handler, "The chunk could not be written.");
    return false;
  }
  // The document's own file, gone since, comes back as it was.
  const kvx_CChunkEditFile::Stamp like = newPath == path ? stamp : kvx_CChunkEditFile::Stamp();
  kvx_CChunkEditFile::Stamp written;
  const bool saved = kvx_CChunkEditFile::Write(name, stream->GetBytes(), like, written, error);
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
  if (!now.valid || now.IsSameFile(stamp) || now.IsSameFile(reported)) return false;
  reported = now;
  return true;
}

void kvx_CChunkEditDoc::SetChunk(kvx_CUtilRyxChunk* newChunk) {
  if (newChunk == chunk.Get()) return;
  chunk = newChunk;
  dirty = true;
}

int kvx_CChunkEditDoc::Copy(int index, bool add) {
  if (index < 0 || index >= chunk->GetCount()) return -1;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> copied(
      add ? clipboard->CalcCopy() : kvx_CUtilPtr<kvx_CUtilRyxChunk>(new kvx_CUtilRyxChunk()));
  const kvx_CUtilStr name = chunk->GetName(index);
  // A name the clipboard holds already is replaced: the newest copy wins.
  const int existing = copied->FindIndex(name.GetView());
  if (existing >= 0) copied->Remove(existing);
  copied->InsertCopy(nullptr, {}, copied->GetCount(), name, *chunk, index);
  clipboard = copied;
  return index;
}

int kvx_CChunkEditDoc::Cut(int index, bool add) {
  if (Copy(index, add) < 0) return -1;
  return Delete(index);
}

int kvx_CChunkEditDoc::Paste(int index) {
  if (index < 0 || index > chunk->GetCount() || clipboard->GetCount() == 0) return -1;
  InsertUndo undo(*chunk, index);
  for (int i = 0; i < clipboard->GetCount(); ++i) {
    chunk->InsertCopy(nullptr, {}, index + i, UniqueName(clipboard->GetName(i)), *clipboard, i);
    undo.Inserted();
  }
  undo.Keep();
  dirty = true;
  return index;
}

int kvx_CChunkEditDoc::New(int index) {
  if (index < 0 || index > chunk->GetCount()) return -1;
  kvx_CUtilPtr<kvx_CUtilRyxField> field(new kvx_CUtilRyxField());
  field->AppendStr(kvx_CUtilStr());
  chunk->InsertField(nullptr, {}, index, UniqueName("new_entry"), field.Get());
  dirty = true;
  return index;
}

int kvx_CChunkEditDoc::Delete(int index) {
  if (index < 0 || index >= chunk->GetCount()) return -1;
  chunk->Remove(index);
  dirty = true;
  return index < chunk->GetCount() ? index : chunk->GetCount() - 1;
}

bool kvx_CChunkEditDoc::Rename(int index, const kvx_CUtilStr& name, std::string& error) {
  if (index < 0 || index >= chunk->GetCount()) return false;
  if (chunk->GetName(index) == name) return true;
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  if (!chunk->Rename(handler.Get(), {}, index, name)) {
    error = ErrorText(*handler, "The entry cannot have that name.");
    return false;
  }
  dirty = true;
  return true;
}

void kvx_CChunkEditDoc::ClearClipboard() {
  clipboard = new kvx_CUtilRyxChunk();
}

kvx_CUtilStr kvx_CChunkEditDoc::UniqueName(const kvx_CUtilStr& wanted) const {
  if (chunk->FindIndex(wanted.GetView()) < 0) return wanted;
  for (int number = 2;; ++number) {
    const kvx_CUtilStr candidate(std::string(wanted.GetView()) + "_" + std::to_string(number));
    if (chunk->FindIndex(candidate.GetView()) < 0) return candidate;
  }
}
