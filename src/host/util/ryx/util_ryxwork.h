#pragma once
// Chunks in and out of streams and texts. The text form is described in docs/chunk-text.md:
// `name = item, item;`, `name = ;` and `name { entries }`, one entry a line, nested entries
// indented by two blanks, '\n' only, no BOM. The binary form (format code 0x8000) starts with
// a magic and checks every length against the bytes left.
//
// Readers stop at the first error and report it once (severity 2) under the report-or-throw
// rule (util_msghandler.h), with the place as the message's first info item ("ctx:line:col",
// "line:col" for an empty info; for binary data the info alone, the byte offset following as
// the next item), and give null. They give a chunk whenever they reported nothing. The codes are
// "util/ryx/util_ryxwork.<key>" with the keys
//   syntax, duplicate_name, too_deep, int_out_of_range, real_out_of_range, bad_number,
//   bad_escape, unterminated_string, string_too_long, binary_truncated, binary_corrupt,
//   null_stream, unknown_format, and for WriteStream also write_failed.
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"
#include "util/stream/util_unicodestream.h"

class KVX_UTIL_API kvx_CUtilRyxWork {
 public:
  // Writes the chunk at the stream's position (fromStart: at its start) in a format of
  // kvx_EUtilFormat: text in ASCII (non-ASCII bytes of strings escaped as \xHH, so nothing is
  // lost), UTF-8, UTF-16 BE or LE, or the binary form. A null chunk writes the empty text and
  // reports nothing. A null stream or an unknown format is reported (severity 2) and gives
  // false; so does a failed write (write_failed), which the stream may also report by its own
  // rules.
  static bool WriteStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                          kvx_CUtilStream* stream, bool fromStart, int format,
                          kvx_CUtilRyxChunk* chunk);

  // Reads a chunk from everything between the stream's position (fromStart: its start) and its
  // end: the binary form when it starts with the binary magic, otherwise text decoded by
  // kvx_CUtilUnicodeStream::DecodeText (UTF-16 by its BOM, else UTF-8). The empty text gives an
  // empty chunk.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadStreamSimple(kvx_CUtilMsgHandler* handler,
                                                          const kvx_CUtilStr& info,
                                                          kvx_CUtilStream* stream, bool fromStart);
  // The same, also telling the format found (kvx_UtilFormatBinary, kvx_UtilFormatUtf16Be or
  // kvx_UtilFormatUtf16Le by BOM, otherwise kvx_UtilFormatUtf8), so that a tool can save in the
  // format it opened; set also when reading fails.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadStream(kvx_CUtilMsgHandler* handler,
                                                    const kvx_CUtilStr& info,
                                                    kvx_CUtilStream* stream, bool fromStart,
                                                    int& foundFormat);

  // The text level, for tools and benchmarks. WriteText appends the text form (asciiOnly: with
  // every byte above 0x7F of a string escaped) to out; a null chunk appends nothing.
  static void WriteText(std::string& out, const kvx_CUtilRyxChunk* chunk, bool asciiOnly);
  static kvx_CUtilStr CalcText(const kvx_CUtilRyxChunk* chunk);
  // Reads UTF-8 text (no BOM); info is the context of every place.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadText(kvx_CUtilMsgHandler* handler,
                                                  const kvx_CUtilStr& info, std::string_view text);

  // The binary form alone; WriteBinary of a null chunk appends nothing.
  static void WriteBinary(std::string& out, const kvx_CUtilRyxChunk* chunk);
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadBinary(kvx_CUtilMsgHandler* handler,
                                                    const kvx_CUtilStr& info,
                                                    std::string_view bytes);
  static bool IsBinary(std::string_view bytes) noexcept;

  // The info, in other, of the entry that corresponds to the one info names in chunk: the entry
  // of chunk whose info is info (the first in reading order), or else the one whose path
  // (names joined by '/') is info; the entry at that entry's path in other; that entry's info.
  // The empty string when any step fails, for null chunks and an empty info too. Reports
  // nothing.
  static kvx_CUtilStr ChunkConvertInfo(kvx_CUtilRyxChunk* chunk, kvx_CUtilRyxChunk* other,
                                       const kvx_CUtilStr& info);
};
