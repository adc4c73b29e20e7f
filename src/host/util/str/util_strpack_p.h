#pragma once
// Short strings made by the hundred thousand, such as the entry names a reader meets, share
// blocks instead of taking one from the hooks each: making one is a bump and a count, freeing
// it a count, and a string kept after the others keeps only its pack alive.
#include <cstddef>
#include <string_view>

#include "util/base/util_ptr.h"
#include "util/str/util_str.h"

class kvx_CUtilStrPack : public kvx_CUtilPtrBase {
 public:
  kvx_CUtilStrPack(const kvx_CUtilStrPack&) = delete;
  kvx_CUtilStrPack& operator=(const kvx_CUtilStrPack&) = delete;
  ~kvx_CUtilStrPack() override;

  // A string of text's bytes in the pack that pack holds, or in a new one that pack then holds
  // when that one is full; a long text takes a block of its own. Throws std::bad_alloc.
  static kvx_CUtilStr Make(kvx_CUtilPtr<kvx_CUtilStrPack>& pack, std::string_view text);

 private:
  kvx_CUtilStrPack();

  char* block;
  std::size_t used;
};
