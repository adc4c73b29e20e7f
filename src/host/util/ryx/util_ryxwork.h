#pragma once
#include <string>
#include <string_view>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"
#include "util/stream/util_unicodestream.h"

/// Chunks in and out of streams and texts, in the \ref md_chunk_text "chunk text form" or the
/// binary form (format code 0x8000, which starts with a magic and checks every length against
/// the bytes left).
///
/// The writers give the canonical text: one entry a line, nested entries indented by two
/// blanks, `\n` only, no BOM, no comments; reading it and writing the chunk again gives the same
/// text, and writing then reading gives an equal chunk in every format. A chunk read is a new
/// root that the caller holds; its entries carry their places as infos (none from binary data).
///
/// Readers stop at the first error and report it once (severity 2) under the report-or-throw
/// rule (kvx_CUtilMsgHandler), with the place as the message's first info item ("ctx:line:col",
/// "line:col" for an empty info; for binary data the info alone, the byte offset following as
/// the next item), and give null. They give a chunk whenever they reported nothing. The codes
/// are "util/ryx/util_ryxwork." + syntax, duplicate_name, too_deep, int_out_of_range,
/// real_out_of_range, bad_number, bad_escape, unterminated_string, string_too_long (the text
/// form page tells when), binary_truncated, binary_corrupt, null_stream, unknown_format, and for
/// WriteStream also write_failed.
/// \ingroup host_ryx
class KVX_UTIL_API kvx_CUtilRyxWork {
 public:
  /// Writes chunk at the stream's position (fromStart: at its start) in format, a
  /// kvx_EUtilFormat: text in ASCII (every byte above 0x7F of a string escaped as `\xHH`, so
  /// nothing is lost), UTF-8, UTF-16 BE or LE (with a BOM), or the binary form. True when the
  /// stream took every byte. Bytes already there are overwritten, never cut off: a stream that
  /// held more keeps its tail. A null chunk writes the empty text and reports nothing.
  ///
  /// A null stream (null_stream) or an unknown format (unknown_format) is reported (severity 2)
  /// and gives false with nothing written. The whole text is made before its first byte goes
  /// out, so a failure to allocate (std::bad_alloc) writes nothing either. A write the stream
  /// refuses gives false and write_failed (severity 2); the stream may have reported it by its
  /// own rules first (a file stream's own write_failed), or thrown it.
  static bool WriteStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                          kvx_CUtilStream* stream, bool fromStart, int format,
                          kvx_CUtilRyxChunk* chunk);

  /// Reads a chunk from everything between the stream's position (fromStart: its start) and its
  /// end, leaving the stream at its end: the binary form when it starts with the binary magic
  /// (IsBinary), otherwise text decoded by kvx_CUtilUnicodeStream::DecodeText (UTF-16 by its
  /// BOM, else UTF-8 with one BOM skipped). The empty text gives an empty chunk. A null stream
  /// is reported (null_stream). From a stream that lends its bytes (a memory stream), UTF-8
  /// text without a BOM is read where it lies, without a copy. The stream's bytes stay as they
  /// are, on an error and on std::bad_alloc too.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadStreamSimple(kvx_CUtilMsgHandler* handler,
                                                          const kvx_CUtilStr& info,
                                                          kvx_CUtilStream* stream, bool fromStart);
  /// ReadStreamSimple, also telling the format found: kvx_UtilFormatBinary by the magic,
  /// kvx_UtilFormatUtf16Be or kvx_UtilFormatUtf16Le by the BOM, otherwise kvx_UtilFormatUtf8
  /// (ASCII text reads as UTF-8), so that a tool can save in the format it opened. foundFormat
  /// is set also when reading fails.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadStream(kvx_CUtilMsgHandler* handler,
                                                    const kvx_CUtilStr& info,
                                                    kvx_CUtilStream* stream, bool fromStart,
                                                    int& foundFormat);

  /// Appends the canonical text of chunk to out (asciiOnly: with every byte above 0x7F of a
  /// string escaped, as format 1 writes it); a null chunk appends nothing. The text level, for
  /// tools and benchmarks; on std::bad_alloc out may hold a part of the text.
  static void WriteText(std::string& out, const kvx_CUtilRyxChunk* chunk, bool asciiOnly);
  /// The canonical text of chunk in UTF-8; the empty string for a null chunk.
  static kvx_CUtilStr CalcText(const kvx_CUtilRyxChunk* chunk);
  /// Reads a chunk from UTF-8 text without a BOM (a BOM character is a stray character, a
  /// syntax error); info is the context of every place and of the report.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadText(kvx_CUtilMsgHandler* handler,
                                                  const kvx_CUtilStr& info, std::string_view text);

  /// Appends the binary form of chunk to out; a null chunk appends nothing.
  static void WriteBinary(std::string& out, const kvx_CUtilRyxChunk* chunk);
  /// Reads a chunk from bytes that hold exactly the binary form, magic first and nothing after
  /// the root; errors binary_truncated, binary_corrupt (a damaged magic included), and the
  /// text's duplicate_name, too_deep and string_too_long. Entries read have no place.
  static kvx_CUtilPtr<kvx_CUtilRyxChunk> ReadBinary(kvx_CUtilMsgHandler* handler,
                                                    const kvx_CUtilStr& info,
                                                    std::string_view bytes);
  /// Whether bytes start as the binary form does: its first four magic bytes (0x89 and "RYX")
  /// tell it, so that data whose magic a text conversion damaged further on is refused as
  /// binary_corrupt rather than read as text.
  static bool IsBinary(std::string_view bytes) noexcept;

  /// The info, in other, of the entry that corresponds to the one info names in chunk: the
  /// entry of chunk whose info is info (the first in reading order), or else the one whose path
  /// (names joined by '/') is info; the entry at that entry's path in other; that entry's info.
  /// The empty string when any step fails, for null chunks and an empty info too. Reports
  /// nothing. A text control uses it to find an entry again in the edited text.
  static kvx_CUtilStr ChunkConvertInfo(kvx_CUtilRyxChunk* chunk, kvx_CUtilRyxChunk* other,
                                       const kvx_CUtilStr& info);
};
