/*
 * Delivers messages to a handler's records and to the evaluators linked to it, or throws errors
 * when there is no handler. The evaluators form a singly linked list through evalNext, which each
 * joins at the front when constructed and leaves when destroyed.
 */
#include "util/msg/util_msghandler.h"

kvx_CUtilMsgHandler::~kvx_CUtilMsgHandler() = default;

void kvx_CUtilMsgHandler::Report(int severity, const kvx_CUtilMsg& msg) {
  records.push_back({severity, msg});
  for (kvx_CUtilSilentMsgEval* eval = evalFirst; eval; eval = eval->evalNext) {
    eval->See(severity, msg);
  }
}

void kvx_CUtilMsgHandler::ReportOrThrow(kvx_CUtilMsgHandler* handler, int severity,
                                        const kvx_CUtilMsg& msg) {
  if (handler) {
    handler->Report(severity, msg);
  } else if (severity >= kvx_UtilSeverityError) {
    throw msg;
  }
}

void kvx_CUtilMsgHandler::ReportOrThrow(kvx_CUtilMsgHandler* handler, int severity,
                                        std::string_view code, std::string_view stdText,
                                        const kvx_CUtilStr& context,
                                        std::initializer_list<kvx_CUtilStr> items) {
  kvx_CUtilMsg msg{kvx_CUtilStr(code), kvx_CUtilStr(stdText)};
  msg.AddInfo(context);
  for (const kvx_CUtilStr& item : items) msg.AddInfo(item);
  ReportOrThrow(handler, severity, msg);
}

kvx_CUtilSilentMsgEval::kvx_CUtilSilentMsgEval(kvx_CUtilMsgHandler* handler) : handler(handler) {
  if (!handler) return;
  evalNext = handler->evalFirst;
  handler->evalFirst = this;
}

kvx_CUtilSilentMsgEval::~kvx_CUtilSilentMsgEval() {
  if (!handler) return;
  // link addresses the pointer that leads to this evaluator, either evalFirst or another's
  // evalNext, so evaluators may go in any order and the front one needs no special case.
  kvx_CUtilSilentMsgEval** link = &handler->evalFirst;
  while (*link != this) link = &(*link)->evalNext;
  *link = evalNext;
}

void kvx_CUtilSilentMsgEval::See(int severity, const kvx_CUtilMsg& msg) {
  if (severity < kvx_UtilSeverityError || wasError) return;
  // Copied before the flag is set: if the copy throws, wasError stays false and a later error can
  // still be kept.
  errorMsg = msg;
  wasError = true;
}
