#pragma once
// The writer of the chunk text form: one entry a line, nested entries indented by two blanks,
// '\n' only. Its text is the canonical text: reading it and writing again gives it back.
#include <string>

#include "util/base/util_api.h"
#include "util/ryx/util_ryxchunk.h"

class KVX_UTIL_API kvx_CUtilRyxTextWriter {
 public:
  // asciiOnly: every byte above 0x7F of a string as \xHH, so the text is 7-bit.
  static void Write(std::string& out, const kvx_CUtilRyxChunk& chunk, bool asciiOnly);
  // The shortest text that reads back to the same double; nan, inf and -inf; always with a
  // '.' or an exponent, so that it reads back as a real.
  static void AppendReal(std::string& out, double value);

 private:
  static void WriteEntries(std::string& out, const kvx_CUtilRyxChunk& chunk, int depth, int flags);
  static void WriteItems(std::string& out, const kvx_CUtilRyxField& field, int flags);
};
