#pragma once
// A ready GUI environment: English texts for every key the GUI libraries ask, memory scratch
// streams, the toolkit's stock help icon and help shown through a callback of the tool. A tool
// uses it as it is, overrides texts, or derives from it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_env.h"
#include "sys/sys_mem.h"

class KVX_GUI_INTERF_API kvx_CGuiInterfEnvStd : public kvx_CGuiInterfEnv,
                                                private kvx_CGuiInterfStreamSource {
  KVX_SYS_HOOKED_ALLOC

 public:
  using HelpFunc = std::function<void(const kvx_CUtilStr& context, const kvx_CUtilStr& topic)>;
  struct HelpRef {
    kvx_CUtilStr context;
    kvx_CUtilStr topic;
  };

  kvx_CGuiInterfEnvStd();
  ~kvx_CGuiInterfEnvStd() override;

  kvx_CGuiInterfStreamSource* GetStreamSource() override;
  // An unknown key is answered with the key itself.
  kvx_CUtilStr GetText(const kvx_CUtilStr& context, const kvx_CUtilStr& key) override;
  void GetHelpImage(wxImage& image) override;
  void AnnounceHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  void ShowHelp(const kvx_CUtilStr& helpContext, const kvx_CUtilStr& helpTopic) override;
  // True for an existing, readable regular file (a plain stat: no expansion of any kind).
  bool CheckPath(const kvx_CUtilStr& path) override;
  // A monospace font in the system's text colours.
  void GetTextAttr(wxTextAttr& attr) override;

  void SetText(const std::string& key, const kvx_CUtilStr& text);
  // Help goes to func; without one, the requests are only recorded.
  void SetHelpFunc(HelpFunc func);
  const std::vector<HelpRef>& GetAnnouncedHelp() const noexcept { return announced; }
  const std::vector<HelpRef>& GetShownHelp() const noexcept { return shown; }

 private:
  kvx_CUtilPtr<kvx_CUtilStream> CreateStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& name,
                                             const kvx_CUtilStr& mode) override;

  std::map<std::string, kvx_CUtilStr, std::less<>> texts;
  HelpFunc helpFunc;
  std::vector<HelpRef> announced;
  std::vector<HelpRef> shown;
};
