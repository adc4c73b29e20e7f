#pragma once
// Whole strings in and out of streams in one of the engine's formats. Engine strings hold
// UTF-8; the format decides the bytes in the stream.
#include <string_view>

#include "util/base/util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

enum kvx_EUtilFormat : int {
  kvx_UtilFormatAscii = 1,        // 7 bits; a character above 127 is written as '?' (a warning)
  kvx_UtilFormatUtf8 = 3,         // no BOM written; one BOM skipped on reading
  kvx_UtilFormatUtf16Be = 4,      // BOM written
  kvx_UtilFormatUtf16Le = 5,      // BOM written
  kvx_UtilFormatBinary = 0x8000,  // raw bytes for a string; the tagged binary form for a chunk
};

// Round trips: formats 3 and 0x8000 give back every byte string exactly (NUL bytes, invalid
// UTF-8 and a leading BOM included: the UTF-8 writer puts a BOM before a text that itself
// starts with a UTF-8 or UTF-16 BOM, so that the detecting reader takes it as UTF-8 and its one
// skipped BOM leaves the text intact). UTF-16 gives
// back every well-formed UTF-8 text; a byte that starts no well-formed sequence is written as
// U+FFFD, and so is an unpaired surrogate or an odd last byte on reading. ASCII gives back
// 7-bit text; reading it takes bytes above 127 as Latin-1.
class KVX_UTIL_API kvx_CUtilUnicodeStream {
 public:
  // Writes the whole string in the format's encoding; an unknown format is reported (severity
  // 2) under the report-or-throw rule and nothing is written; characters that ASCII lacks are
  // written as '?' with one warning (severity 1) for the call. False when nothing or not all
  // was written.
  static bool WriteCompleteStr(kvx_CUtilStream* stream, int format, const kvx_CUtilStr& str,
                               kvx_CUtilMsgHandler* handler = nullptr);
  // Everything from the current position to the end, decoded to UTF-8: UTF-16 by its BOM,
  // otherwise UTF-8 (one BOM skipped; bytes kept exactly as they are).
  static kvx_CUtilStr ReadCompleteStrSimple(kvx_CUtilStream* stream);
  // The same, telling which format was found (UTF-16 BE/LE by BOM, else UTF-8).
  static kvx_CUtilStr ReadCompleteStr(kvx_CUtilStream* stream, int& foundFormat);
  // Everything to the end, decoded as the given format whatever a BOM says (a BOM of that
  // format is skipped); an unknown format is reported as by WriteCompleteStr and gives "".
  static kvx_CUtilStr ReadCompleteStrAs(kvx_CUtilStream* stream, int format,
                                        kvx_CUtilMsgHandler* handler = nullptr);

  // The decoding steps alone, for readers that already hold the bytes.
  static kvx_CUtilStr DecodeText(std::string_view bytes, int& foundFormat);
  static kvx_CUtilStr DecodeTextAs(std::string_view bytes, int format,
                                   kvx_CUtilMsgHandler* handler = nullptr);
};
