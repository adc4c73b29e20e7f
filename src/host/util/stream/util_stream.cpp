/*
 * Gives streams their defaults: no bytes to lend, and strings passed to Write unless they are
 * empty.
 */
#include "util/stream/util_stream.h"

#include "util/str/util_str.h"

kvx_CUtilStream::~kvx_CUtilStream() = default;

std::size_t kvx_CUtilStream::ReadView(const void*& data, std::size_t) {
  data = nullptr;
  return 0;
}

bool kvx_CUtilStream::WriteStr(const kvx_CUtilStr& str) {
  return str.GetLen() == 0 || Write(str.GetChars(), str.GetLen());
}
