/*
 * Loads the recent list from an ini file into a wxFileHistory bound to a menu, and after each Add
 * or Remove writes the whole list back through a newly opened config.
 */
#include "chunkedit_recent.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <memory>

namespace {
std::unique_ptr<wxFileConfig> OpenConfig(const wxString& path) {
  return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                        wxCONFIG_USE_LOCAL_FILE);
}
}  // namespace

kvx_CChunkEditRecent::kvx_CChunkEditRecent(wxMenu* menu) : configPath(CalcConfigPath()) {
  const wxLogNull quiet;
  history.Load(*OpenConfig(configPath));
  history.UseMenu(menu);
  history.AddFilesToMenu();
}

wxString kvx_CChunkEditRecent::CalcConfigPath() {
  wxString folder;
  if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || folder.empty()) {
    folder = wxGetHomeDir() + "/.config";
  }
  return folder + "/korvex-chunkedit/recent.ini";
}

void kvx_CChunkEditRecent::Add(const wxString& path) {
  // Made absolute so that the entry still works from another working directory.
  history.AddFileToHistory(wxFileName(path).GetAbsolutePath());
  Save();
}

void kvx_CChunkEditRecent::Remove(size_t index) {
  history.RemoveFileFromHistory(index);
  Save();
}

void kvx_CChunkEditRecent::Save() {
  const wxLogNull quiet;
  // The folder must exist before Flush can write the file; 0700 keeps a new one to the user alone.
  wxFileName::Mkdir(wxFileName(configPath).GetPath(), 0700, wxPATH_MKDIR_FULL);
  std::unique_ptr<wxFileConfig> config = OpenConfig(configPath);
  // Drops what the file held, so that only the present list is written.
  config->DeleteAll();
  history.Save(*config);
  config->Flush();
}
