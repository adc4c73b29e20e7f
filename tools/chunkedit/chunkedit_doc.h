#pragma once
// The document of the chunk editor: one chunk, the file it came from, the format it is saved
// in, whether it has unsaved changes, and a clipboard of entries. Knows no toolkit, so that the
// file handling and the list commands are testable on their own.
#include <string>

#include "chunkedit_file.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

class kvx_CChunkEditDoc {
 public:
  // What stands in the way of writing a file, found before anything is written.
  enum SaveCheck : int {
    SaveFree,
    SaveReadOnly,       // this process may not write the file
    SaveChangedOnDisk,  // the document's own file is not the one it was read from or saved to
  };

  kvx_CChunkEditDoc();

  // Reads path in whatever format it has; false, with the reason in error, leaves the document
  // as it was. Only a regular file that fits in memory is read (kvx_CChunkEditFile::Read).
  bool Open(const kvx_CUtilStr& path, std::string& error);
  // A change on disk it finds counts as reported: TakeDiskChange does not report it again.
  SaveCheck CheckSave(const kvx_CUtilStr& path);
  // Writes the chunk to path in the document's format through kvx_CChunkEditFile::Write: the
  // file keeps its mode, owner and group, and a failed save leaves it as it was. Call
  // CheckSave first; SaveAs writes whatever it says.
  bool SaveAs(const kvx_CUtilStr& path, std::string& error);
  // True once for each change of the document's file on disk since it was read or saved (a
  // file that is gone is no change to report: saving makes it again).
  bool TakeDiskChange();

  kvx_CUtilRyxChunk* GetChunk() const noexcept { return chunk.Get(); }
  void SetChunk(kvx_CUtilRyxChunk* newChunk);
  const kvx_CUtilStr& GetPath() const noexcept { return path; }
  int GetFormat() const noexcept { return format; }
  void SetFormat(int newFormat) noexcept { format = newFormat; }
  bool IsDirty() const noexcept { return dirty; }
  void SetDirty() noexcept { dirty = true; }

  // The list commands, on top-level entries. Each gives the index to select afterwards, or -1
  // when nothing changed.
  int Copy(int index, bool add);
  int Cut(int index, bool add);
  // Inserts the clipboard's entries at index; a name already in use gets a number behind it.
  int Paste(int index);
  int New(int index);
  int Delete(int index);
  bool Rename(int index, const kvx_CUtilStr& name, std::string& error);
  void ClearClipboard();
  int GetClipboardCount() const noexcept { return clipboard->GetCount(); }

 private:
  kvx_CUtilStr UniqueName(const kvx_CUtilStr& wanted) const;

  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> clipboard;
  kvx_CUtilStr path;
  // The file as it was read or last written, and as its latest change was reported.
  kvx_CChunkEditFile::Stamp stamp;
  kvx_CChunkEditFile::Stamp reported;
  int format;
  bool dirty = false;
};
