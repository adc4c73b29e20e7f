#pragma once
// The reader of the chunk text form (docs/chunk-text.md). One pass over the text, no
// recursion; the place of every entry is kept as numbers. The first error is reported once
// and ends the read.
#include <climits>
#include <initializer_list>
#include <string_view>

#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxtreebuilder_p.h"
#include "util/str/util_str.h"

// Only Read is exported: the reader's steps call one another directly, not through the
// library's symbol table.
class kvx_CUtilRyxTextReader {
 public:
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> Read(kvx_CUtilMsgHandler* handler,
                                              const kvx_CUtilStr& info, std::string_view text);

 private:
  kvx_CUtilRyxTextReader(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                         std::string_view text);

  bool ReadAll();
  bool ReadEntry();
  bool ReadItems();
  bool ReadString();
  // A raw "\r" or U+2029 inside a string stays part of its value, as texts written before the
  // writer escaped U+2029 hold it, yet it ends a line of the text control: the places after it
  // count from there. False, leaving the place alone, when a "\n" ends the string's line.
  bool TakeLinesOfString(const char* from, const char* stop) noexcept;
  bool ReadNumber();
  bool ReadWord();
  // Blanks, line ends and comments; most calls find none or one blank (" = ", ", "), and
  // those return at once. Of the bytes above 0x7F only 0xE2 may start one (U+2029).
  void SkipBlanks() noexcept;
  bool IsNoBlankAt(const char* at) const noexcept;
  // On a cache line of its own: its loops over indentation ran a third slower when other code
  // moved it to another place in a line.
  [[gnu::aligned(64)]] void SkipBlanksAndComments() noexcept;
  // A line begins at at, after a line end.
  void StartLine(const char* at) noexcept {
    if (line < INT_MAX) ++line;
    lineStart = at;
  }

  // The column of a position on the current line, counted in characters from 1.
  int ColOf(const char* at) noexcept {
    // Most entries begin where the blanks before them ended, whose column is known.
    if (at == colAt && colAt >= lineStart) return col;
    return CountColOf(at);
  }
  int CountColOf(const char* at) noexcept;
  // What the reader found at a position, for messages: the character there, or the end.
  kvx_CUtilStr FoundAt(const char* at) const;
  // Report the error at a place (or at a position on the current line) and give false.
  bool Fail(const char* code, const char* stdText, int atLine, int atCol,
            std::initializer_list<kvx_CUtilStr> items = {});
  bool Fail(const char* code, const char* stdText, const char* at,
            std::initializer_list<kvx_CUtilStr> items = {});
  bool FailExpected(const char* expected, const char* at);
  bool FailStringTooLong(const char* quote);
  bool FailNumber(const char* code, const char* stdText, const char* start);

  kvx_CUtilMsgHandler* handler;
  kvx_CUtilStr info;
  const char* begin;
  const char* p;
  const char* end;
  // Lines end where the text control ends them (kvx_CUtilLineEnd).
  int line = 1;
  const char* lineStart;
  // The last column computed on the current line, so that a long line is counted once.
  const char* colAt;
  int col = 1;
  kvx_CUtilRyxTreeBuilder builder;
};
