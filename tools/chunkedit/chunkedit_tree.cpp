/*
 * Mirrors the chunk in tree rows that are made only when a branch is needed. A row stores just its
 * entry's name; the path of names up to the root leads back to the entry in whatever chunk the
 * source gives at that moment. Row order equals entry order, which lets an index found in the
 * chunk pick the row. Changes to the chunk must therefore be followed by a splice or a fresh
 * showing before indexes are used again.
 */
#include "chunkedit_tree.h"

#include <algorithm>

#include "gui/interf/gui_interf_str.h"

namespace {
// A row's entry name, and whether its branch has rows yet.
class RowData : public wxTreeItemData {
 public:
  // The tree control owns this data and deletes it together with the row.
  explicit RowData(const kvx_CUtilStr& name) : name(name) {}
  kvx_CUtilStr name;
  bool filled = false;
};
}  // namespace

kvx_CChunkEditTree::kvx_CChunkEditTree(wxWindow* parent, std::function<kvx_CUtilRyxChunk*()> source)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE),
      source(std::move(source)) {
  Bind(wxEVT_TREE_ITEM_EXPANDING, &kvx_CChunkEditTree::OnExpanding, this);
}

wxString kvx_CChunkEditTree::LabelOf(const kvx_CUtilRyxChunk& chunk, int index) {
  return kvx_GuiInterfWxStrOfEngStr(chunk.GetName(index)) + (chunk.IsChunk(index) ? " { }" : "");
}

void kvx_CChunkEditTree::ShowChunk() {
  Path parent;
  kvx_CUtilStr name;
  // The names have to be read before the rows go, since the rows' data goes with them.
  GetSelectedNames(parent, name);
  DeleteAllItems();
  // The hidden root carries data too, because Fill reads the filled flag of whichever item it
  // gets.
  const wxTreeItemId top = AddRoot("", -1, -1, new RowData(kvx_CUtilStr()));
  Fill(top);
  const kvx_CUtilRyxChunk* chunk = kvx_CChunkEditLayout::FindChunk(source(), parent);
  const int again = chunk ? chunk->FindIndex(name.GetView()) : -1;
  if (again >= 0) return SelectEntry(parent, again);
  if (source()->GetCount()) SelectEntry({}, 0);
}

void kvx_CChunkEditTree::Fill(const wxTreeItemId& item) {
  auto* data = static_cast<RowData*>(GetItemData(item));
  if (data->filled) return;
  Path path;
  // Walking up meets the innermost name first, so each goes to the front: a row b below a gives
  // the path a, b. The root's name stays out.
  for (wxTreeItemId at = item; at != GetRootItem(); at = GetItemParent(at)) {
    path.insert(path.begin(), static_cast<RowData*>(GetItemData(at))->name);
  }
  data->filled = true;
  const kvx_CUtilRyxChunk* chunk = kvx_CChunkEditLayout::FindChunk(source(), path);
  if (!chunk) return;
  Freeze();
  for (int i = 0; i < chunk->GetCount(); ++i) InsertRow(item, *chunk, i);
  Thaw();
}

void kvx_CChunkEditTree::InsertRow(const wxTreeItemId& parentItem, const kvx_CUtilRyxChunk& chunk,
                                   int index) {
  const wxTreeItemId row = InsertItem(parentItem, static_cast<size_t>(index), LabelOf(chunk, index),
                                      -1, -1, new RowData(chunk.GetName(index)));
  const kvx_CUtilRyxChunk* sub = chunk.GetChunk(index);
  // Gives the branch its expander without any rows; opening it sends the event that fills it.
  SetItemHasChildren(row, sub && sub->GetCount() > 0);
}

void kvx_CChunkEditTree::OnExpanding(wxTreeEvent& event) {
  Fill(event.GetItem());
}

wxTreeItemId kvx_CChunkEditTree::ChildAt(const wxTreeItemId& item, int index) const {
  wxTreeItemIdValue cookie;
  wxTreeItemId child = GetFirstChild(item, cookie);
  for (int i = 0; i < index && child.IsOk(); ++i) child = GetNextChild(item, cookie);
  return child;
}

// Goes down one name at a time and fills each level before picking a row in it, as that level may
// never have been opened. The last item is not filled, so Splice can still see whether it has rows
// to change.
wxTreeItemId kvx_CChunkEditTree::ItemOf(const Path& path) {
  wxTreeItemId item = GetRootItem();
  const kvx_CUtilRyxChunk* chunk = source();
  for (const kvx_CUtilStr& name : path) {
    const int index = chunk ? chunk->FindIndex(name.GetView()) : -1;
    if (index < 0) return {};
    Fill(item);
    item = ChildAt(item, index);
    chunk = chunk->GetChunk(index);
    if (!item.IsOk()) return {};
  }
  return item;
}

void kvx_CChunkEditTree::Splice(const Path& parent, int index, int removed, int added) {
  const wxTreeItemId item = ItemOf(parent);
  const kvx_CUtilRyxChunk* chunk = kvx_CChunkEditLayout::FindChunk(source(), parent);
  if (!item.IsOk() || !chunk) return ShowChunk();
  // The root is hidden and has no expander to update.
  if (item != GetRootItem()) {
    SetItemHasChildren(item, chunk->GetCount() > 0);
    // A branch never opened has no rows to correct; it will read the current chunk when it opens.
    if (!static_cast<RowData*>(GetItemData(item))->filled) return;
  }
  // Rows go one by one, each at the cost of the rows behind it: all of them go at once.
  if (index == 0 && static_cast<size_t>(removed) == GetChildrenCount(item, false)) {
    DeleteChildren(item);
    static_cast<RowData*>(GetItemData(item))->filled = false;
    return Fill(item);
  }
  for (int i = 0; i < removed; ++i) {
    // The index stays put because the rows behind move up: removing 2 at index 3 deletes row 3,
    // then the former row 4.
    const wxTreeItemId row = ChildAt(item, index);
    if (row.IsOk()) Delete(row);
  }
  // In ascending order, so that the rows before each index are already in place.
  for (int i = index; i < index + added; ++i) InsertRow(item, *chunk, i);
}

bool kvx_CChunkEditTree::GetSelectedNames(Path& parent, kvx_CUtilStr& name) const {
  const wxTreeItemId item = GetSelection();
  if (!item.IsOk() || item == GetRootItem()) return false;
  parent.clear();
  for (wxTreeItemId at = GetItemParent(item); at != GetRootItem(); at = GetItemParent(at)) {
    parent.insert(parent.begin(), static_cast<RowData*>(GetItemData(at))->name);
  }
  name = static_cast<RowData*>(GetItemData(item))->name;
  return true;
}

bool kvx_CChunkEditTree::GetSelectedEntry(Path& parent, int& index) const {
  Path path;
  kvx_CUtilStr name;
  if (!GetSelectedNames(path, name)) return false;
  const kvx_CUtilRyxChunk* chunk = kvx_CChunkEditLayout::FindChunk(source(), path);
  const int found = chunk ? chunk->FindIndex(name.GetView()) : -1;
  // The caller's variables are written only once the entry is known to exist.
  if (found < 0) return false;
  parent = path;
  index = found;
  return true;
}

void kvx_CChunkEditTree::SelectEntry(const Path& parent, int index) {
  const wxTreeItemId item = ItemOf(parent);
  if (!item.IsOk()) return;
  Fill(item);
  const int count = static_cast<int>(GetChildrenCount(item, false));
  if (count == 0) {
    if (item != GetRootItem()) SelectItem(item);
    return;
  }
  // After deleting the last of five entries, index 4 meets a count of 4 and row 3 is selected.
  const wxTreeItemId row = ChildAt(item, std::min(index, count - 1));
  if (item != GetRootItem()) Expand(item);
  SelectItem(row);
  // Opens the branches above the row as well as scrolling to it.
  EnsureVisible(row);
}

int kvx_CChunkEditTree::GetTopCount() const {
  return static_cast<int>(GetChildrenCount(GetRootItem(), false));
}

wxString kvx_CChunkEditTree::GetTopLabel(int index) const {
  const wxTreeItemId row = ChildAt(GetRootItem(), index);
  return row.IsOk() ? GetItemText(row) : wxString();
}
