#pragma once
// The writer of the chunk text form: one entry a line, nested entries indented by two blanks,
// '\n' only. Its text is the canonical text: reading it and writing again gives it back.
#include <cstddef>
#include <string>
#include <string_view>

#include "util/ryx/util_ryxchunk.h"

class kvx_CUtilRyxTextWriter {
 public:
  // Appends the text of the chunk's entries to out; asciiOnly: every byte above 0x7F of a
  // string as \xHH, so the text is 7-bit.
  static void Write(std::string& out, const kvx_CUtilRyxChunk& chunk, bool asciiOnly);

 private:
  class Out;

  using Entries = kvx_CUtilRyxChunk::View;
  // The mean size of the root's last entries, down to from at most.
  static double LastEntrySize(const Entries& root, int from, int flags);
  static void WriteEntries(Out& out, const Entries& chunk, int depth);
  static void WriteEntry(Out& out, const Entries& chunk, int index, int depth);
  static void WriteItems(Out& out, const kvx_CUtilRyxField& field);
  static void WriteStr(Out& out, std::string_view value);
};
