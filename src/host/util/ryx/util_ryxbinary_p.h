#pragma once
// The binary form of chunks (format code 0x8000):
//   magic "\x89RYX\r\n\x1A\n", version byte 1, then the root's body;
//   body:  entry count, then each entry: tag (1 field, 2 sub-chunk), name length, name bytes,
//          and the field's items or the sub-chunk's body;
//   items: item count, then each item: tag 1 string (length, bytes), 2 integer (zigzag), or
//          3 real (8 bytes, little endian, the double's bits);
// counts, lengths and integers as unsigned LEB128 in their shortest form. The reader takes
// only this form: every length and count checked against the bytes left, names, nesting and
// uniqueness as the text requires, nothing after the root. So writing what it read gives the
// same bytes.
#include <string>
#include <string_view>

#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"

class kvx_CUtilRyxBinary {
 public:
  static bool IsBinary(std::string_view bytes) noexcept;
  static void Write(std::string& out, const kvx_CUtilRyxChunk& chunk);
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> Read(kvx_CUtilMsgHandler* handler,
                                              const kvx_CUtilStr& info, std::string_view bytes);

 private:
  static void WriteBody(std::string& out, const kvx_CUtilRyxChunk::View& chunk);
  static void WriteItems(std::string& out, const kvx_CUtilRyxField& field);
};
