#pragma once
// The reports of the chunk modules: a message with its context (the caller's info, or a place)
// as first info item and the placeholder items after it, under the report-or-throw rule.
#include <initializer_list>

#include "util/base/util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"

class KVX_UTIL_API kvx_CUtilRyxMsg {
 public:
  static void Report(kvx_CUtilMsgHandler* handler, int severity, const char* code,
                     const char* stdText, const kvx_CUtilStr& context,
                     std::initializer_list<kvx_CUtilStr> items = {});
};
