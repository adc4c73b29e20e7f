/*
 * Reads and writes one string field of a chunk by its path, keeping no state between calls: both
 * readers look the field up and then test or fetch its value, while the writer leaves the whole
 * job to one accessor call.
 */
#include "gui/util/gui_util_ryxdata.h"

#include "util/ryx/util_ryxaccess.h"
#include "util/ryx/util_ryxaccesstree.h"

bool kvx_CGuiUtilRyxData::HasStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                                 kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path) {
  const kvx_CUtilPtr<kvx_CUtilRyxField> field =
      kvx_CUtilRyxAccessTree::AccessFieldVal(msgHandler, info, chunk, path, false, false);
  return kvx_CUtilRyxAccess::IsSingleStr(field.Get());
}

kvx_CUtilStr kvx_CGuiUtilRyxData::GetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                                         kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path) {
  const kvx_CUtilPtr<kvx_CUtilRyxField> field =
      kvx_CUtilRyxAccessTree::AccessFieldVal(msgHandler, info, chunk, path, false, false);
  // The empty string is the result for a missing field too, so a caller that must tell it from a
  // stored empty string asks HasStr.
  return kvx_CUtilRyxAccess::GetStr(msgHandler, field.Get(), kvx_CUtilStr());
}

void kvx_CGuiUtilRyxData::SetStr(kvx_CUtilMsgHandler* msgHandler, const kvx_CUtilStr& info,
                                 kvx_CUtilRyxChunk* chunk, const kvx_CUtilStr& path,
                                 const kvx_CUtilStr& value) {
  // One step, so that a value that finds no room leaves no empty field behind.
  kvx_CUtilRyxAccessTree::SetFieldStr(msgHandler, info, chunk, path, value);
}
