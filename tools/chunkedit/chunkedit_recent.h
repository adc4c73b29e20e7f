#pragma once
// The chunk editor's recent files: a submenu of File, kept where a desktop tool keeps its
// settings, $XDG_CONFIG_HOME/korvex-chunkedit/recent.ini (~/.config when the variable is not
// set), and written at every change so that another editor window or the next start sees it.
#include <wx/filehistory.h>
#include <wx/string.h>

class wxMenu;

class kvx_CChunkEditRecent {
 public:
  // Reads the list and shows it in menu, whose items get the identifiers wxID_FILE1 on.
  explicit kvx_CChunkEditRecent(wxMenu* menu);

  static wxString CalcConfigPath();

  // Puts path first.
  void Add(const wxString& path);
  void Remove(size_t index);
  size_t GetCount() const { return history.GetCount(); }
  wxString Get(size_t index) const { return history.GetHistoryFile(index); }

 private:
  // Failing to keep the list is no reason to bother the user: the editor works without it.
  void Save();

  wxFileHistory history;
  wxString configPath;
};
