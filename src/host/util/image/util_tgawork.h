#pragma once
#include <cstdint>

#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/image/util_bitmap.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

/// TGA images in and out of streams, as engine bitmaps (kvx_CUtilBitmap).
///
/// Read takes image types 1 and 9 (colour-mapped: 8- or 16-bit indices into a map of 15-, 16-,
/// 24- or 32-bit entries), 2 and 10 (true colour, 15, 16, 24 or 32 bits), 3 and 11 (grey, 8
/// bits, or 16 bits of grey and alpha), plain or run-length encoded, any origin. Every size,
/// count, map index and packet is checked against the bytes the stream has left; a bad file
/// gives null and one report (severity 2) with a code of its own, never a read past the data,
/// and a small file cannot make it allocate a large bitmap.
/// \ingroup host_image
class KVX_UTIL_API kvx_CUtilTgaWork {
 public:
  /// The longest side Read decodes: 16384 pixels, the largest 2D texture side of today's
  /// graphics APIs, so at most 2^28 pixels, a 1 GiB bitmap. The format allows 65535 x 65535
  /// (17 GB), and run-length encoding lets a file of a few megabytes ask for 1 GB (65535 x 4096
  /// grey) or far more; an image with a longer side is refused before anything is allocated.
  static constexpr unsigned MaxSide = 16384;
  /// The most pixels Read decodes, MaxSide x MaxSide.
  static constexpr std::uint64_t MaxPixels = std::uint64_t(MaxSide) * MaxSide;

  /// What Write produces. Colour-mapped types take 8-bit indices for up to 256 colours and
  /// 16-bit ones for more; grey types write the red channel (and alpha at 16 bits); 15 and 16
  /// bits keep the top five bits of each channel (16 bits: alpha 0x80 and up sets the attribute
  /// bit).
  struct WriteFormat {
    int imageType = 2;         ///< 1, 2, 3, 9, 10 or 11; 9 to 11 are run-length encoded.
    int bitsPerPixel = 32;     ///< Of the pixel, or of the map entry for types 1 and 9.
    bool topOrigin = false;    ///< Rows top first in the file (else bottom first).
    bool rightToLeft = false;  ///< Each row right to left in the file.
  };

  /// The image from the stream's current position, rows top first whatever the file's origin
  /// (bottomRowFirst: bottom row first instead, as textures want it). Alpha: a 32-bit colour
  /// takes its fourth byte, a 16-bit one its top bit (0 or 0xFF) when the descriptor counts
  /// attribute bits, grey with 16 bits its second byte; everything else gets 0xFF. The stream is
  /// taken in one piece when it lends its bytes, otherwise read in large blocks, so bytes after
  /// the image may be read too. The bitmap is the caller's.
  ///
  /// Null, with one report to handler under the report-or-throw rule and info as its context
  /// (first info item), for a null stream or a bad, unsupported or truncated file; codes
  /// "util/image/util_tgawork." + no_stream, truncated (placeholder [1]: the bytes there were),
  /// bad_type, bad_depth, bad_map, bad_map_entry, empty (a width or height of 0), too_large (a
  /// side longer than MaxSide; [1] to [3]: width, height and MaxSide), bad_index or
  /// rle_overrun. A failure to allocate throws std::bad_alloc and leaves nothing behind.
  static kvx_CUtilPtr<kvx_CUtilBitmap> Read(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                            kvx_CUtilStream* stream, bool bottomRowFirst);

  /// Writes the bitmap at the stream's position in the given form; false, with a report
  /// (severity 2) under the report-or-throw rule, for a format it cannot write, a bitmap the
  /// format cannot hold (more than 65536 colours for a map, a width or height of 0 or past
  /// 65535) or a null stream: codes "util/image/util_tgawork." + cannot_write_format,
  /// too_many_colours, cannot_write_size or no_stream. Each of those is found before anything is
  /// written. A failed write gives false too, reported by the stream by its own rules.
  static bool Write(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, kvx_CUtilStream* stream,
                    const kvx_CUtilBitmap& bitmap, const WriteFormat& format);
};
