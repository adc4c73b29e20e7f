#include "chunkedit_doc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_filestream.h"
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

// Removes the temporary file unless the save went through.
class TempFile {
 public:
  explicit TempFile(std::string path) : path(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
  const std::string& GetPath() const noexcept { return path; }
  void Keep() noexcept { path.clear(); }

 private:
  std::string path;
};

// Makes the written bytes durable before the rename makes them the file.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}
}  // namespace

kvx_CChunkEditDoc::kvx_CChunkEditDoc()
    : chunk(new kvx_CUtilRyxChunk()),
      clipboard(new kvx_CUtilRyxChunk()),
      format(kvx_UtilFormatUtf8) {}

bool kvx_CChunkEditDoc::Open(const kvx_CUtilStr& newPath, std::string& error) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(handler.Get(), newPath, kvx_CUtilFileStream::ModeRead);
  int foundFormat = kvx_UtilFormatUtf8;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> read;
  if (stream) {
    read = kvx_CUtilRyxWork::ReadStream(handler.Get(), newPath, stream.Get(), true, foundFormat);
  }
  if (!read || HasError(*handler)) {
    error = ErrorText(*handler, "The file holds no chunk.");
    return false;
  }
  chunk = read;
  path = newPath;
  format = foundFormat;
  dirty = false;
  return true;
}

bool kvx_CChunkEditDoc::SaveAs(const kvx_CUtilStr& newPath, std::string& error) {
  std::string pattern = std::string(newPath.GetView()) + ".saving-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "Cannot create a file beside " + std::string(newPath.GetView()) + ".";
    return false;
  }
  ::close(fd);
  TempFile temp(pattern);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  {
    kvx_CUtilPtr<kvx_CUtilFileStream> stream = kvx_CUtilFileStream::Open(
        handler.Get(), kvx_CUtilStr(temp.GetPath()), kvx_CUtilFileStream::ModeWrite);
    if (stream) {
      kvx_CUtilRyxWork::WriteStream(handler.Get(), newPath, stream.Get(), true, format,
                                    chunk.Get());
    }
  }
  if (HasError(*handler) || !SyncFile(temp.GetPath())) {
    error = ErrorText(*handler, "The file could not be written completely.");
    return false;
  }
  if (std::rename(temp.GetPath().c_str(), newPath.GetChars()) != 0) {
    error = "Cannot replace " + std::string(newPath.GetView()) + ".";
    return false;
  }
  temp.Keep();
  path = newPath;
  dirty = false;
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
  for (int i = 0; i < clipboard->GetCount(); ++i) {
    chunk->InsertCopy(nullptr, {}, index + i, UniqueName(clipboard->GetName(i)), *clipboard, i);
  }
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
