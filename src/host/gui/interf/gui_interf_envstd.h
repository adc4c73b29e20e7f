#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_env.h"
#include "sys/sys_mem.h"

/// A ready GUI environment: English texts for every key the GUI libraries ask, memory scratch
/// streams, the toolkit's stock help icon and help shown through a callback of the tool. A tool
/// uses it as it is, overrides texts, or derives from it.
///
/// The tool owns it, as a member of its application object for instance, so that it outlives
/// every window.
/// \ingroup host_interf
class KVX_GUI_INTERF_API kvx_CGuiInterfEnvStd : public kvx_CGuiInterfEnv,
                                                private kvx_CGuiInterfStreamSource {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// What ShowHelp calls: the tool shows the entry in its own help viewer.
  using HelpFunc = std::function<void(const kvx_CUtilStr& context, const kvx_CUtilStr& topic)>;
  /// One help request, as recorded.
  struct HelpRef {
    kvx_CUtilStr context;  ///< The help context.
    kvx_CUtilStr topic;    ///< The help topic.
  };

  /// The English texts, no help function.
  kvx_CGuiInterfEnvStd();
  ~kvx_CGuiInterfEnvStd() override;

  /// Makes memory streams.
  kvx_CGuiInterfStreamSource* GetStreamSource() override;
  /// The text set for key, in any context; an unknown key is answered with the key itself.
  kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) override;
  /// The toolkit's stock help icon, at button size.
  void GetHelpImage(wxImage& image) override;
  /// Recorded (GetAnnouncedHelp), nothing else.
  void AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  /// Recorded (GetShownHelp), then handed to the help function if one is set; help never goes
  /// through a shell.
  void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  /// True for an existing, readable regular file (a plain stat: no expansion of any kind). An
  /// empty path, or one with a NUL byte, is false.
  bool CheckPath(const kvx_CUtilStr& path) override;
  /// A monospace font in the system's text colours.
  void GetTextAttr(wxTextAttr& attr) override;

  /// Sets the text of key, a key of the library's too (a translation, say).
  void SetText(const std::string& key, const kvx_CUtilStr& text);
  /// Help goes to func; without one (an empty function), the requests are only recorded.
  void SetHelpFunc(HelpFunc func);
  /// Every AnnounceHelp so far, in order.
  const std::vector<HelpRef>& GetAnnouncedHelp() const noexcept { return announced; }
  /// Every ShowHelp so far, in order.
  const std::vector<HelpRef>& GetShownHelp() const noexcept { return shown; }

 private:
  kvx_CUtilPtr<kvx_CUtilStream> CreateStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& name,
                                             const kvx_CUtilStr& mode) override;

  std::map<std::string, kvx_CUtilStr, std::less<>> texts;
  HelpFunc helpFunc;
  std::vector<HelpRef> announced;
  std::vector<HelpRef> shown;
};
