/*
 * Forwards its arguments unchanged to kvx_CUtilMsgHandler::ReportOrThrow, so whether a report
 * returns or throws is decided there.
 */
#include "util/ryx/util_ryxmsg.h"

void kvx_CUtilRyxMsg::Report(kvx_CUtilMsgHandler* handler, int severity, const char* code,
                             const char* stdText, const kvx_CUtilStr& context,
                             std::initializer_list<kvx_CUtilStr> items) {
  kvx_CUtilMsgHandler::ReportOrThrow(handler, severity, code, stdText, context, items);
}
