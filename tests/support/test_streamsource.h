#pragma once
// A recording fake of the environment's stream source.
#include <functional>
#include <string>
#include <vector>

#include "gui/interf/gui_interf_env.h"

// The arguments of one CreateStream call; strings as their bytes.
struct kvx_CTestStreamCall {
  kvx_CUtilMsgHandler* handler;
  std::string name;
  std::string mode;
};

// Records every CreateStream call, then throws if told to, then makes the stream through its
// factory (by default a new, empty memory stream). The source keeps no reference to what it
// made: a factory that captures the streams lets a test read what was written.
class kvx_CTestStreamSource : public kvx_CGuiInterfStreamSource {
 public:
  using Factory = std::function<kvx_CUtilPtr<kvx_CUtilStream>(
      kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& name, const kvx_CUtilStr& mode)>;

  kvx_CTestStreamSource();
  ~kvx_CTestStreamSource() override;

  kvx_CUtilPtr<kvx_CUtilStream> CreateStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& name,
                                             const kvx_CUtilStr& mode) override;

  void SetFactory(Factory factory);
  // Every later call throws through thrower (after it is recorded); an empty one stops that.
  void SetThrow(std::function<void()> thrower);

  const std::vector<kvx_CTestStreamCall>& GetCalls() const noexcept { return calls; }
  void ClearCalls() noexcept { calls.clear(); }

 private:
  Factory factory;
  std::function<void()> thrower;
  std::vector<kvx_CTestStreamCall> calls;
};
