#pragma once
// Receivers of engine messages, and the report-or-throw rule of engine operations: with a
// handler a message is reported there; without one an error (severity 2 and above) is thrown
// as kvx_CUtilMsg and anything milder is dropped.
#include <vector>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msg.h"

class kvx_CUtilSilentMsgEval;

class KVX_UTIL_API kvx_CUtilMsgHandler : public kvx_CUtilPtrBase {
 public:
  struct Record {
    int severity;
    kvx_CUtilMsg msg;
  };

  kvx_CUtilMsgHandler() = default;
  kvx_CUtilMsgHandler(const kvx_CUtilMsgHandler&) = delete;
  kvx_CUtilMsgHandler& operator=(const kvx_CUtilMsgHandler&) = delete;
  ~kvx_CUtilMsgHandler() override;

  // Records the message, lets every attached evaluator see it, and returns. An override calls
  // this one, or the evaluators on it see nothing.
  virtual void Report(int severity, const kvx_CUtilMsg& msg);

  const std::vector<Record>& GetRecords() const noexcept { return records; }

  static void ReportOrThrow(kvx_CUtilMsgHandler* handler, int severity, const kvx_CUtilMsg& msg);

 private:
  friend class kvx_CUtilSilentMsgEval;
  std::vector<Record> records;
  kvx_CUtilSilentMsgEval* evalFirst = nullptr;
};

// Watches one handler for its own lifetime, showing nothing: whether an error reached it, and
// the first such error.
class KVX_UTIL_API kvx_CUtilSilentMsgEval {
  KVX_SYS_HOOKED_ALLOC

 public:
  explicit kvx_CUtilSilentMsgEval(kvx_CUtilMsgHandler* handler);
  kvx_CUtilSilentMsgEval(const kvx_CUtilSilentMsgEval&) = delete;
  kvx_CUtilSilentMsgEval& operator=(const kvx_CUtilSilentMsgEval&) = delete;
  ~kvx_CUtilSilentMsgEval();

  bool WasError() const noexcept { return wasError; }
  const kvx_CUtilMsg& GetErrorMsg() const noexcept { return errorMsg; }

 private:
  friend class kvx_CUtilMsgHandler;
  void See(int severity, const kvx_CUtilMsg& msg);

  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler;
  kvx_CUtilSilentMsgEval* evalNext = nullptr;
  bool wasError = false;
  kvx_CUtilMsg errorMsg;
};
