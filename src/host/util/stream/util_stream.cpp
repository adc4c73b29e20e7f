#include "util/stream/util_stream.h"

kvx_CUtilStream::~kvx_CUtilStream() = default;

std::size_t kvx_CUtilStream::ReadView(const void*& data, std::size_t) {
  data = nullptr;
  return 0;
}
