#pragma once
// The chunk editor's tree of the chunk: an entry a row, sub-chunks as branches whose rows are
// made when the branch first opens, so that a chunk of many entries shows at once. Rows know
// their entries by name, so they stay right when the document's chunk is replaced by a
// snapshot of it.
#include <wx/treectrl.h>

#include <functional>

#include "chunkedit_layout.h"
#include "util/ryx/util_ryxchunk.h"

class kvx_CChunkEditTree : public wxTreeCtrl {
 public:
  using Path = kvx_CChunkEditLayout::Path;

  // source gives the chunk to show, the document's now; the tree asks it whenever it needs an
  // entry, so it never holds a chunk the document has let go.
  kvx_CChunkEditTree(wxWindow* parent, std::function<kvx_CUtilRyxChunk*()> source);

  // Shows the chunk afresh, the entry selected before selected again if it is still there (by
  // its names), else the first.
  void ShowChunk();
  // The rows of entries [index, index + removed) of the chunk at parent, as it was, give way to
  // rows of entries [index, index + added) of the chunk now.
  void Splice(const Path& parent, int index, int removed, int added);

  // The selected entry as the chunk at parent and its index there; false when none is.
  bool GetSelectedEntry(Path& parent, int& index) const;
  // Selects entry index of the chunk at parent (the nearest one left, the parent itself when it
  // has none), opening the branches on the way; the tree sends the selection event.
  void SelectEntry(const Path& parent, int index);
  // The top-level rows.
  int GetTopCount() const;
  wxString GetTopLabel(int index) const;

 private:
  static wxString LabelOf(const kvx_CUtilRyxChunk& chunk, int index);
  // The names of the selected row's chunk and its own; false when none is selected.
  bool GetSelectedNames(Path& parent, kvx_CUtilStr& name) const;
  wxTreeItemId ChildAt(const wxTreeItemId& item, int index) const;
  wxTreeItemId ItemOf(const Path& path);
  void InsertRow(const wxTreeItemId& parentItem, const kvx_CUtilRyxChunk& chunk, int index);
  void Fill(const wxTreeItemId& item);
  void OnExpanding(wxTreeEvent& event);

  std::function<kvx_CUtilRyxChunk*()> source;
};
