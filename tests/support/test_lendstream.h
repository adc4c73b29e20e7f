#pragma once
// A memory stream that lends less than it holds, for readers that must give the same result
// whatever a stream lends. Header only: the utility tests link no support source but the
// allocation helpers.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "util/stream/util_memstream.h"

// Lends at most maxLend bytes at a time, as a stream with a small store would, and reads no
// more than asked; with 0 it lends nothing, as a stream without a store, and readers must read
// through Read.
class kvx_CTestLendStream : public kvx_CUtilMemStream {
 public:
  kvx_CTestLendStream(std::string bytes, std::size_t maxLend)
      : kvx_CUtilMemStream(std::move(bytes)), maxLend(maxLend) {}
  std::size_t ReadView(const void*& data, std::size_t maxSize) override {
    return kvx_CUtilMemStream::ReadView(data, std::min(maxSize, maxLend));
  }

 private:
  std::size_t maxLend;
};
