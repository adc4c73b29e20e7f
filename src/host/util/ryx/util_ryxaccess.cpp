/*
 * Reads or replaces the single string of a field, falling back to a default on reading when the
 * field is null or holds something else.
 */
#include "util/ryx/util_ryxaccess.h"

#include <string>

#include "util/msg/util_msghandler.h"

bool kvx_CUtilRyxAccess::IsSingleStr(const kvx_CUtilRyxField* field) noexcept {
  return field && field->IsSingleStr();
}

kvx_CUtilStr kvx_CUtilRyxAccess::GetStr(kvx_CUtilMsgHandler* handler,
                                        const kvx_CUtilRyxField* field,
                                        const kvx_CUtilStr& defaultStr) {
  if (!field) return defaultStr;
  if (!field->IsSingleStr()) {
    // The context is empty but still takes item 0, so that the count lands at [1] and the default
    // at [2].
    kvx_CUtilMsgHandler::ReportOrThrow(
        handler, kvx_UtilSeverityWarning, "util/ryx/util_ryxaccess.not_single_str",
        "The field holds [1] items, not one string; \"[2]\" is used instead", kvx_CUtilStr(),
        {kvx_CUtilStr(std::to_string(field->GetCount())), defaultStr});
    return defaultStr;
  }
  return field->GetStr(0);
}

void kvx_CUtilRyxAccess::SetStr(kvx_CUtilRyxField* field, const kvx_CUtilStr& value) {
  if (field) field->SetSingleStr(value.GetView());
}
