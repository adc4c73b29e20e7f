/*
 * Answers the GUI libraries' requests from one key-to-text map, the toolkit's stock art and
 * colours, and two growing lists of help requests. The constructor fills the map from the English
 * table, SetText changes it and GetText reads it. The object is its own stream source:
 * GetStreamSource hands it out, and calls through that interface reach the private CreateStream.
 */
#include "gui/interf/gui_interf_envstd.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wx/artprov.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "util/stream/util_memstream.h"

namespace {
struct KeyText {
  const char* key;
  const char* text;
};
const KeyText kEnglishTexts[] = {
    {"menu_edit", "Edit"},
    {"menu_rename", "Rename"},
    {"menu_copy", "Copy"},
    {"menu_copy_add", "Copy (add)"},
    {"menu_cut", "Cut"},
    {"menu_cut_add", "Cut (add)"},
    {"menu_paste_above", "Paste above"},
    {"menu_paste_below", "Paste below"},
    {"menu_delete", "Delete"},
    {"menu_clear_clipboard", "Clear clipboard"},
    {"menu_new_above", "New above"},
    {"menu_new_below", "New below"},
    {"dlg_ryxtext_syntaxerror_title", "Syntax error"},
    {"dlg_ryxtext_syntaxerror_text",
     "The text cannot be stored:\n[errortext]\n\n"
     "Yes: keep the data as it was before the edit (the text stays as it is).\n"
     "No: go back to the text and correct it."},
};
}  // namespace

kvx_CGuiInterfEnvStd::kvx_CGuiInterfEnvStd() {
  for (const KeyText& entry : kEnglishTexts) texts[entry.key] = entry.text;
}

kvx_CGuiInterfEnvStd::~kvx_CGuiInterfEnvStd() = default;

kvx_CGuiInterfStreamSource* kvx_CGuiInterfEnvStd::GetStreamSource() {
  return this;
}

kvx_CUtilPtr<kvx_CUtilStream> kvx_CGuiInterfEnvStd::CreateStream(kvx_CUtilMsgHandler*,
                                                                 const kvx_CUtilStr&,
                                                                 const kvx_CUtilStr&) {
  return kvx_CUtilPtr<kvx_CUtilStream>(new kvx_CUtilMemStream());
}

kvx_CUtilStr kvx_CGuiInterfEnvStd::GetText(const kvx_CUtilStr&, const kvx_CUtilStr& key) {
  // The map's std::less<> compares across types, so the view is looked up without building a
  // std::string. A missing key comes back as itself: asking for "menu_x" shows menu_x rather than
  // a blank label.
  const auto found = texts.find(key.GetView());
  return found != texts.end() ? found->second : key;
}

void kvx_CGuiInterfEnvStd::GetHelpImage(wxImage& image) {
  image = wxArtProvider::GetBitmap(wxART_HELP, wxART_BUTTON).ConvertToImage();
}

void kvx_CGuiInterfEnvStd::AnnounceHelp(const kvx_CUtilStr& helpContext,
                                        const kvx_CUtilStr& helpTopic) {
  announced.push_back({helpContext, helpTopic});
}

void kvx_CGuiInterfEnvStd::ShowHelp(const kvx_CUtilStr& helpContext,
                                    const kvx_CUtilStr& helpTopic) {
  // Recorded before the callback runs, so the request stays listed even if helpFunc throws. The
  // test is needed because calling an empty std::function throws std::bad_function_call.
  shown.push_back({helpContext, helpTopic});
  if (helpFunc) helpFunc(helpContext, helpTopic);
}

bool kvx_CGuiInterfEnvStd::CheckPath(const kvx_CUtilStr& path) {
  struct stat info;
  // A NUL inside would make the system check a shorter path than the one asked about.
  const bool hasNul = path.GetView().find('\0') != std::string_view::npos;
  if (path.IsEmpty() || hasNul || ::stat(path.GetChars(), &info) != 0) return false;
  // stat follows links, so a link to a regular file passes while a folder fails. access judges by
  // the real user id, not the effective one.
  return S_ISREG(info.st_mode) && ::access(path.GetChars(), R_OK) == 0;
}

void kvx_CGuiInterfEnvStd::GetTextAttr(wxTextAttr& attr) {
  attr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  attr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  attr.SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
}

void kvx_CGuiInterfEnvStd::SetText(const std::string& key, const kvx_CUtilStr& text) {
  // Inserts a key the table lacks and replaces one it has, so the last text set wins.
  texts[key] = text;
}

void kvx_CGuiInterfEnvStd::SetHelpFunc(HelpFunc func) {
  helpFunc = std::move(func);
}
