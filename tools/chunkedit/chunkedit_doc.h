#pragma once
// The document of the chunk editor: one chunk, the file it came from, the format it is saved
// in, whether it has unsaved changes, a clipboard of entries and the undo history. Knows no
// toolkit, so that the file handling and the list commands are testable on their own.
#include <string>

#include "chunkedit_file.h"
#include "chunkedit_history.h"
#include "chunkedit_layout.h"
#include "util/base/util_ptr.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

class kvx_CChunkEditDoc {
 public:
  using Path = kvx_CChunkEditLayout::Path;

  // What stands in the way of writing a file, found before anything is written.
  enum SaveCheck : int {
    SaveFree,
    SaveReadOnly,       // this process may not write the file
    SaveChangedOnDisk,  // the document's own file is not the one it was read from or saved to
  };

  // How a file opened.
  enum OpenResult : int {
    OpenFailed,  // the document is as it was
    OpenChunk,   // the document is the file's chunk
    OpenBroken,  // the file is text that does not read: the document is the file, its chunk
                 // empty; BrokenText tells the text and the reader's first error
  };
  struct BrokenText {
    kvx_CUtilStr text;
    std::string error;
    int line = 0;  // the error's place, from 1; 0 when it names none
    int col = 0;
  };

  // What a change did: in the chunk at parent, entries [index, index + removed) of before gave
  // way to [index, index + added) of the document's chunk. Nothing changed when removed < 0.
  struct Change {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> before;
    Path parent;
    int index = 0;
    int removed = -1;
    int added = 0;
    bool IsNone() const noexcept { return removed < 0; }
  };

  kvx_CChunkEditDoc();

  // Reads path in whatever format it has; OpenFailed, with the reason in error, leaves the
  // document as it was. Only a regular file that fits in memory is read
  // (kvx_CChunkEditFile::Read). Any other result clears the history.
  OpenResult Open(const kvx_CUtilStr& path, std::string& error, BrokenText& broken);
  // An empty chunk of no file, saved as UTF-8.
  void Clear();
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
  // The whole chunk replaced, as one step of the history.
  Change SetChunk(const kvx_CUtilPtr<kvx_CUtilRyxChunk>& newChunk);
  const kvx_CUtilStr& GetPath() const noexcept { return path; }
  int GetFormat() const noexcept { return format; }
  void SetFormat(int newFormat) noexcept { format = newFormat; }
  bool IsDirty() const noexcept { return dirty; }
  void SetDirty() noexcept { dirty = true; }

  // The list commands, on entry index of the chunk at parent; a parent that names no chunk,
  // or an index outside it, changes nothing. Each change is a step of the history.
  bool Copy(const Path& parent, int index, bool add);
  Change Cut(const Path& parent, int index, bool add);
  // Inserts the clipboard's entries at index; a name already in use gets a number behind it.
  Change Paste(const Path& parent, int index);
  Change New(const Path& parent, int index);
  Change Delete(const Path& parent, int index);
  // error tells why the name was refused (then nothing changed).
  Change Rename(const Path& parent, int index, const kvx_CUtilStr& name, std::string& error);
  // Gives the field at index value as its one string: a new field in its place, since a
  // snapshot may hold the old one.
  Change SetStr(const Path& parent, int index, const kvx_CUtilStr& value);
  void ClearClipboard();
  int GetClipboardCount() const noexcept { return clipboard->GetCount(); }

  bool CanUndo() const noexcept { return history.CanUndo(); }
  bool CanRedo() const noexcept { return history.CanRedo(); }
  // The change back or forth, as the document now shows it; none when there is nothing to undo
  // or redo.
  Change Undo();
  Change Redo();

 private:
  // Runs mutate (which gives the index, removed and added of what it did, removed < 0 for
  // nothing, and leaves the chunk as it was when it throws) on the chunk at parent, and keeps
  // a snapshot of the chunk before it as a step of the history.
  template <class Mutate>
  Change Apply(const Path& parent, Mutate mutate);
  Change Travel(bool back);
  kvx_CUtilStr UniqueName(const kvx_CUtilRyxChunk& at, const kvx_CUtilStr& wanted) const;

  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> clipboard;
  kvx_CChunkEditHistory history;
  kvx_CUtilStr path;
  // The file as it was read or last written, and as its latest change was reported.
  kvx_CChunkEditFile::Stamp stamp;
  kvx_CChunkEditFile::Stamp reported;
  int format;
  bool dirty = false;
};
