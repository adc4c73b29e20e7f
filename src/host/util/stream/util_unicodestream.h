#pragma once
#include <string_view>

#include "util/base/util_api.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

/// The engine's format codes of texts in streams (the choices of a tool's format menu); any
/// other code is reported where a format is taken.
/// \ingroup host_stream
enum kvx_EUtilFormat : int {
  kvx_UtilFormatAscii = 1,        ///< 7 bits; a character above 127 is written as '?' (a warning).
  kvx_UtilFormatUtf8 = 3,         ///< No BOM written; one BOM skipped on reading.
  kvx_UtilFormatUtf16Be = 4,      ///< UTF-16 big endian, BOM written.
  kvx_UtilFormatUtf16Le = 5,      ///< UTF-16 little endian, BOM written.
  kvx_UtilFormatBinary = 0x8000,  ///< Raw bytes for a string; the tagged binary form for a chunk.
};

/// Whole strings in and out of streams in one of the engine's formats (kvx_EUtilFormat). Engine
/// strings hold UTF-8; the format decides the bytes in the stream.
///
/// Round trips: formats 3 and 0x8000 give back every byte string exactly (NUL bytes, invalid
/// UTF-8 and a leading BOM included: the UTF-8 writer puts a BOM before a text that itself
/// starts with a UTF-8 or UTF-16 BOM, so that the detecting reader takes it as UTF-8 and its one
/// skipped BOM leaves the text intact). UTF-16 gives back every well-formed UTF-8 text; a byte
/// that starts no well-formed sequence is written as U+FFFD, and so is an unpaired surrogate or
/// an odd last byte on reading. ASCII gives back 7-bit text; reading it takes bytes above 127
/// as Latin-1.
///
/// Reports go under the report-or-throw rule with an empty context, codes
/// "util/stream/util_unicodestream." + unknown_format (severity 2, the code as [1]), no_stream
/// (severity 2) and not_ascii (severity 1, the count as [1]). Each operation reads or writes
/// from the stream's current position; readers take everything to the end and leave the stream
/// there. Making a text throws std::bad_alloc when memory runs out.
/// \ingroup host_stream
class KVX_UTIL_API kvx_CUtilUnicodeStream {
 public:
  /// Writes the whole string in the format's encoding at the stream's position. An unknown
  /// format (unknown_format) or a null stream (no_stream) is reported and nothing is written;
  /// characters that ASCII lacks are written as '?' with one warning (not_ascii) for the call.
  /// False when nothing or not all was written: a stream that refuses a write reports it by its
  /// own rules.
  static bool WriteCompleteStr(kvx_CUtilStream* stream, int format, const kvx_CUtilStr& str,
                               kvx_CUtilMsgHandler* handler = nullptr);
  /// Everything from the current position to the end, decoded to UTF-8: UTF-16 by its BOM,
  /// otherwise UTF-8 (one BOM skipped; bytes kept exactly as they are). A null stream gives ""
  /// and reports nothing.
  static kvx_CUtilStr ReadCompleteStrSimple(kvx_CUtilStream* stream);
  /// The same, telling which format was found (kvx_UtilFormatUtf16Be or kvx_UtilFormatUtf16Le by
  /// the BOM, else kvx_UtilFormatUtf8, also for a null stream).
  static kvx_CUtilStr ReadCompleteStr(kvx_CUtilStream* stream, int& foundFormat);
  /// Everything to the end, decoded as the given format whatever a BOM says (a BOM of that
  /// format is skipped); an unknown format is reported as by WriteCompleteStr and gives "", and
  /// so does a null stream, silently.
  static kvx_CUtilStr ReadCompleteStrAs(kvx_CUtilStream* stream, int format,
                                        kvx_CUtilMsgHandler* handler = nullptr);

  /// The decoding of ReadCompleteStr alone, for readers that already hold the bytes.
  static kvx_CUtilStr DecodeText(std::string_view bytes, int& foundFormat);
  /// The decoding of ReadCompleteStrAs alone: an unknown format is reported and gives "".
  static kvx_CUtilStr DecodeTextAs(std::string_view bytes, int format,
                                   kvx_CUtilMsgHandler* handler = nullptr);
};
