#pragma once
#include "gui/interf/gui_interf_api.h"
#include "util/base/util_eye.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

class wxImage;
class wxTextAttr;

/// Makes scratch streams, for the environment's GetStreamSource.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CGuiInterfStreamSource {
 public:
  virtual ~kvx_CGuiInterfStreamSource();
  /// A new, empty stream that can be written, set back to its start and read; problems go to
  /// handler under the report-or-throw rule. name and mode are empty for scratch streams.
  virtual kvx_CUtilPtr<kvx_CUtilStream> CreateStream(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& name,
                                                     const kvx_CUtilStr& mode) = 0;
};

/// The GUI environment every tool hands to the GUI libraries: texts by key, scratch streams,
/// help, path checks and the text style of chunk views. Observable, so that windows can hold
/// eyes on it.
///
/// The tool owns it, and it must outlive the windows that use it (a window whose environment
/// has gone anyway calls nothing through it). kvx_CGuiInterfEnvStd is a ready one. An exception
/// from an operation passes through the library's call to the tool.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CGuiInterfEnv : public virtual kvx_CUtilEyeBase {
 public:
  ~kvx_CGuiInterfEnv() override;

  /// The source of scratch streams (the chunk text control's text goes through them). Never
  /// null.
  virtual kvx_CGuiInterfStreamSource* GetStreamSource() = 0;
  /// The text to show for key; context names a text table ("" for the tool's own).
  ///
  /// The GUI utilities ask with context "" for their menu labels (the keys "menu_edit" to
  /// "menu_new_below" of kvx_EGuiUtilCmdId) and for the syntax-error box of the chunk text
  /// control ("dlg_ryxtext_syntaxerror_title", and "dlg_ryxtext_syntaxerror_text" whose
  /// placeholder [errortext] takes the error's text).
  virtual kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) = 0;
  /// Fills image with the help button's face; an image left invalid gives a button without
  /// one.
  virtual void GetHelpImage(wxImage& image) = 0;
  /// Told once for each help button with a topic, when it is made: the entry may be shown.
  virtual void AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) = 0;
  /// Shows the help entry, for a click on a help button.
  virtual void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) = 0;
  /// False makes a title show its text in parentheses (kvx_CGuiUtilDecor), as for a file that
  /// is gone or cannot be read.
  virtual bool CheckPath(const kvx_CUtilStr& path) = 0;
  /// Fills attr with the font and colours of chunk text.
  virtual void GetTextAttr(wxTextAttr& attr) = 0;
};
