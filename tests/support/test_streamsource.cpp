/*
 * Records the arguments of each stream request, then hands the request to a replaceable factory,
 * with an optional thrower run in between.
 */
#include "support/test_streamsource.h"

#include <utility>

#include "util/stream/util_memstream.h"

kvx_CTestStreamSource::kvx_CTestStreamSource()
    : factory([](kvx_CUtilMsgHandler*, const kvx_CUtilStr&, const kvx_CUtilStr&) {
        return kvx_CUtilPtr<kvx_CUtilStream>(new kvx_CUtilMemStream());
      }) {}

kvx_CTestStreamSource::~kvx_CTestStreamSource() = default;

kvx_CUtilPtr<kvx_CUtilStream> kvx_CTestStreamSource::CreateStream(kvx_CUtilMsgHandler* handler,
                                                                  const kvx_CUtilStr& name,
                                                                  const kvx_CUtilStr& mode) {
  // The strings are copied to bytes before the thrower or the factory runs, so a call that fails
  // still shows in the record.
  calls.push_back({handler, std::string(name.GetView()), std::string(mode.GetView())});
  if (thrower) thrower();
  return factory(handler, name, mode);
}

void kvx_CTestStreamSource::SetFactory(Factory factory) {
  this->factory = std::move(factory);
}

void kvx_CTestStreamSource::SetThrow(std::function<void()> thrower) {
  this->thrower = std::move(thrower);
}
