#pragma once
// The GUI environment every tool hands to the GUI libraries: texts by key, scratch streams,
// help, path checks and the text style of chunk views. Observable, so that windows can hold
// eyes on it.
#include "gui/interf/gui_interf_api.h"
#include "util/base/util_eye.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

class wxImage;
class wxTextAttr;

// Makes scratch streams.
class KVX_GUI_INTERF_API kvx_CGuiInterfStreamSource {
 public:
  virtual ~kvx_CGuiInterfStreamSource();
  // A new, empty stream that can be written, set back to its start and read; problems go to
  // handler under the report-or-throw rule. name and mode are empty for scratch streams.
  virtual kvx_CUtilPtr<kvx_CUtilStream> CreateStream(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& name,
                                                     const kvx_CUtilStr& mode) = 0;
};

class KVX_GUI_INTERF_API kvx_CGuiInterfEnv : public virtual kvx_CUtilEyeBase {
 public:
  ~kvx_CGuiInterfEnv() override;

  // Never null.
  virtual kvx_CGuiInterfStreamSource* GetStreamSource() = 0;
  // The text to show for key; context names a text table ("" for the tool's own).
  virtual kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) = 0;
  virtual void GetHelpImage(wxImage& image) = 0;
  virtual void AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) = 0;
  virtual void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) = 0;
  // False makes a title show its text in parentheses.
  virtual bool CheckPath(const kvx_CUtilStr& path) = 0;
  virtual void GetTextAttr(wxTextAttr& attr) = 0;
};
