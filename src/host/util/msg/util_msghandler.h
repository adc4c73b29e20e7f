#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msg.h"

class kvx_CUtilSilentMsgEval;

/// Receivers of engine messages, and the report-or-throw rule of engine operations: with a
/// handler a message is reported there; without one an error (severity 2 and above) is thrown
/// as kvx_CUtilMsg and anything milder is dropped.
///
/// Engine operations take a handler (may be null) and an info string, the context of their
/// messages, as their first two arguments. A handler is reference counted: make it with new and
/// hold it in a kvx_CUtilPtr. It records everything it is given; a tool that shows messages
/// derives from it and overrides Report.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilMsgHandler : public kvx_CUtilPtrBase {
 public:
  /// One reported message.
  struct Record {
    int severity;      ///< As reported, kvx_EUtilSeverity.
    kvx_CUtilMsg msg;  ///< A copy of the message.
  };

  kvx_CUtilMsgHandler() = default;
  /// Not copyable: evaluators watch one handler.
  kvx_CUtilMsgHandler(const kvx_CUtilMsgHandler&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilMsgHandler& operator=(const kvx_CUtilMsgHandler&) = delete;
  ~kvx_CUtilMsgHandler() override;

  /// Records the message, lets every attached evaluator see it, and returns. An override calls
  /// this one, or the evaluators on it see nothing.
  virtual void Report(int severity, const kvx_CUtilMsg& msg);

  /// Every message reported so far, in order.
  const std::vector<Record>& GetRecords() const noexcept { return records; }

  /// The rule itself: Report to handler; without one, throw a copy of msg when severity is 2 or
  /// more, and drop it otherwise.
  static void ReportOrThrow(kvx_CUtilMsgHandler* handler, int severity, const kvx_CUtilMsg& msg);
  /// The same for a message made of its parts: code, standard text, the context as its first
  /// info item and the placeholders' items after it, in order.
  static void ReportOrThrow(kvx_CUtilMsgHandler* handler, int severity, std::string_view code,
                            std::string_view stdText, const kvx_CUtilStr& context,
                            std::initializer_list<kvx_CUtilStr> items = {});

 private:
  friend class kvx_CUtilSilentMsgEval;
  std::vector<Record> records;
  kvx_CUtilSilentMsgEval* evalFirst = nullptr;
};

/// Watches one handler for its own lifetime, showing nothing: whether an error reached it, and
/// the first such error. It holds a reference to the handler; several may watch one.
/// \ingroup host_util
class KVX_UTIL_API kvx_CUtilSilentMsgEval {
  KVX_SYS_HOOKED_ALLOC

 public:
  /// Watches handler from now on (null: nothing, and no error is ever seen).
  explicit kvx_CUtilSilentMsgEval(kvx_CUtilMsgHandler* handler);
  /// Not copyable: it is linked into its handler.
  kvx_CUtilSilentMsgEval(const kvx_CUtilSilentMsgEval&) = delete;
  /// Not assignable, for the same reason.
  kvx_CUtilSilentMsgEval& operator=(const kvx_CUtilSilentMsgEval&) = delete;
  ~kvx_CUtilSilentMsgEval();

  /// Whether a message of severity 2 or more reached the handler since the evaluator was made.
  bool WasError() const noexcept { return wasError; }
  /// The first such message; an empty message while there is none.
  const kvx_CUtilMsg& GetErrorMsg() const noexcept { return errorMsg; }

 private:
  friend class kvx_CUtilMsgHandler;
  void See(int severity, const kvx_CUtilMsg& msg);

  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler;
  kvx_CUtilSilentMsgEval* evalNext = nullptr;
  bool wasError = false;
  kvx_CUtilMsg errorMsg;
};
