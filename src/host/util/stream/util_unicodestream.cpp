/*
 * Converts whole texts between UTF-8 strings and the encoded bytes of a stream. Reading gathers
 * the rest of the stream into one view, settles the format from the caller or a leading BOM, and
 * hands both to DecodeTextAs, which copies UTF-8 and binary bytes unchecked and runs the other
 * formats through a decoder and a sink. Writing checks format and stream first, then re-encodes
 * through a block writer, or passes the string on unchanged for UTF-8 and binary. The views are
 * borrowed, so decoding has to finish before the stream changes.
 */
#include "util/stream/util_unicodestream.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "util/str/util_strutil.h"
#include "util/str/util_utf8.h"
#include "util/stream/util_blockwriter_p.h"
#include "util/stream/util_rawblock.h"

namespace {
constexpr char kBomUtf8[] = "\xEF\xBB\xBF";
constexpr std::size_t kBomUtf8Len = 3;
constexpr char32_t kReplacement = 0xFFFD;

bool IsKnownFormat(int format) {
  return format == kvx_UtilFormatAscii || format == kvx_UtilFormatUtf8 ||
         format == kvx_UtilFormatUtf16Be || format == kvx_UtilFormatUtf16Le ||
         format == kvx_UtilFormatBinary;
}

void ReportUnknownFormat(kvx_CUtilMsgHandler* handler, int format) {
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError,
                                     "util/stream/util_unicodestream.unknown_format",
                                     "The format code [1] is not known.", kvx_CUtilStr(),
                                     {kvx_CUtilStrUtil::StrOfIntps(format, 0, 0)});
}

// Decoders run twice over their input: into a counter first and then into a string of exactly
// that size, so the text is neither over-allocated nor copied again.
struct CountSink {
  std::size_t len = 0;
  void Byte(unsigned char) noexcept { ++len; }
  void CodePoint(char32_t cp) noexcept {
    // These lengths must agree with the branches of WriteSink::CodePoint, because they alone
    // decide how much memory the second pass may fill.
    len += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
};

// Has no bounds check of its own: it relies on the counting pass having seen the same input.
struct WriteSink {
  char* out;
  void Byte(unsigned char byte) noexcept { *out++ = static_cast<char>(byte); }
  // cp is a Unicode scalar value: the decoders never produce anything else.
  void CodePoint(char32_t cp) noexcept {
    if (cp < 0x80) {
      Byte(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 becomes C3 A9: 0xC0 | 3 for the upper bits, then 0x80 | 0x29 for the lower six.
      Byte(0xC0 | cp >> 6);
      Byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      Byte(0xE0 | cp >> 12);
      Byte(0x80 | (cp >> 6 & 0x3F));
      Byte(0x80 | (cp & 0x3F));
    } else {
      Byte(0xF0 | cp >> 18);
      Byte(0x80 | (cp >> 12 & 0x3F));
      Byte(0x80 | (cp >> 6 & 0x3F));
      Byte(0x80 | (cp & 0x3F));
    }
  }
};

// decode must make the same sink calls in both passes, so it may depend only on its captured
// input. When nothing is counted, the empty string is returned without an allocation.
template <class Decode>
kvx_CUtilStr DecodeExact(const Decode& decode) {
  CountSink count;
  decode(count);
  if (!count.len) return {};
  kvx_CUtilStrEntry* const entry = kvx_CUtilStrEntry::Alloc(count.len);
  kvx_CUtilStr str = kvx_CUtilStr::OfEntry(entry);
  WriteSink write{entry->chars};
  decode(write);
  return str;
}

template <class Sink>
void DecodeLatin1(std::string_view bytes, Sink& sink) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      sink.Byte(byte);
    } else {
      // Latin-1 byte values equal their code points, so 0xE9 is passed on as U+00E9 and takes two
      // bytes in the result.
      sink.CodePoint(byte);
    }
  }
}

template <bool bigEndian>
char32_t UnitAt(const unsigned char* p) noexcept {
  return bigEndian ? char32_t(p[0]) << 8 | p[1] : char32_t(p[1]) << 8 | p[0];
}

template <bool bigEndian, class Sink>
void DecodeUtf16(std::string_view bytes, Sink& sink) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (end - p >= 2) {
    const char32_t unit = UnitAt<bigEndian>(p);
    p += 2;
    if (unit < 0x80) {
      sink.Byte(static_cast<unsigned char>(unit));
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      sink.CodePoint(unit);
    } else if (unit <= 0xDBFF && end - p >= 2 && (UnitAt<bigEndian>(p) & 0xFC00) == 0xDC00) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      sink.CodePoint(0x10000 + ((unit - 0xD800) << 10) + (UnitAt<bigEndian>(p) - 0xDC00));
      p += 2;
    } else {
      sink.CodePoint(kReplacement);
    }
  }
  // One byte is left over when the input has an odd length.
  if (p != end) sink.CodePoint(kReplacement);
}

// substr clamps to the length, so inputs of fewer than two bytes simply match neither mark.
std::string_view StartOf(std::string_view bytes) {
  return bytes.substr(0, 2);
}
bool IsUtf16Be(std::string_view bytes) {
  return StartOf(bytes) == "\xFE\xFF";
}
bool IsUtf16Le(std::string_view bytes) {
  return StartOf(bytes) == "\xFF\xFE";
}

// Readers skip one UTF-8 BOM and take a UTF-16 BOM as the format: a text that starts with
// either form keeps its bytes behind a BOM of its own.
bool NeedsUtf8Bom(std::string_view text) {
  return text.substr(0, kBomUtf8Len) == kBomUtf8 || IsUtf16Be(text) || IsUtf16Le(text);
}

std::string_view SkipPrefix(std::string_view bytes, std::string_view prefix) {
  // Removes the prefix once at most; a second BOM stays as part of the text.
  return bytes.substr(0, prefix.size()) == prefix ? bytes.substr(prefix.size()) : bytes;
}

// The bytes from the stream's position to its end: lent by the stream when it holds them,
// otherwise read into a block in as few calls as the stream allows.
class RestOfStream {
 public:
  explicit RestOfStream(kvx_CUtilStream* stream) {
    const std::int64_t left = stream->GetLeft();
    if (static_cast<std::uint64_t>(left) > SIZE_MAX) throw std::bad_alloc();
    const auto want = static_cast<std::size_t>(left);
    const void* data = nullptr;
    const std::size_t lent = want ? stream->ReadView(data, want) : 0;
    // Also covers an empty rest, where nothing is asked of the stream and the view is empty. Lent
    // bytes are used in place, without a block.
    if (lent == want) {
      bytes = {static_cast<const char*>(data), lent};
      return;
    }
    block = kvx_CUtilRawBlock(want);
    // ReadView has already moved the position past the lent bytes, so they go to the front and
    // Read continues behind them.
    if (lent) std::memcpy(block.Get(), data, lent);
    std::size_t got = lent;
    while (got < want) {
      const std::size_t count = stream->Read(block.Get() + got, want - got);
      // A stream that stops early is not reported here: the view covers just the bytes that
      // arrived.
      if (!count) break;
      got += count;
    }
    bytes = {block.Get<const char>(), got};
  }
  std::string_view Get() const noexcept { return bytes; }

 private:
  // The view points either into this block or into the stream's own store, so it must not outlive
  // this object.
  kvx_CUtilRawBlock block;
  std::string_view bytes;
};

bool WriteAscii(kvx_CUtilStream* stream, std::string_view text, kvx_CUtilMsgHandler* handler) {
  kvx_CUtilBlockWriter out(stream);
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  std::int64_t replaced = 0;
  while (p < end) {
    // Runs of 7-bit bytes go out in one call; only the byte that ends a run needs a closer look.
    const unsigned char* run = p;
    while (p < end && *p < 0x80) ++p;
    out.PutBytes(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const std::size_t len = kvx_CUtilUtf8::SeqLen(p, end);
    // A whole sequence counts as one character, so C3 A9 gives a single "?". A length of 0 skips
    // one byte, which keeps the loop moving on malformed input.
    p += len ? len : 1;
    out.Put('?');
    ++replaced;
  }
  // Flushed before the report, so that a report that throws does not hold back the text. The
  // warning leaves the result as the flush gave it.
  const bool ok = out.Flush();
  if (replaced) {
    kvx_CUtilMsgHandler::ReportOrThrow(
        handler, kvx_UtilSeverityWarning, "util/stream/util_unicodestream.not_ascii",
        "[1] characters outside ASCII were written as \"?\".", kvx_CUtilStr(),
        {kvx_CUtilStrUtil::StrOfIntps(replaced, 0, 0)});
  }
  return ok;
}

template <bool bigEndian>
unsigned char* PutUnit(unsigned char* place, char32_t unit) noexcept {
  // Stores the low 16 bits only; larger code points must be split by the caller. 0x20AC is stored
  // as 20 AC in big endian and AC 20 in little endian.
  place[bigEndian ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
  place[bigEndian ? 1 : 0] = static_cast<unsigned char>(unit);
  return place + 2;
}

template <bool bigEndian>
bool WriteUtf16(kvx_CUtilStream* stream, std::string_view text) {
  constexpr std::size_t kMaxCharBytes = 4;  // a surrogate pair
  kvx_CUtilBlockWriter out(stream);
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  // Written through PutUnit like any other unit, the BOM gets the right byte order by itself. An
  // empty text still produces it.
  PutUnit<bigEndian>(out.Reserve(2), 0xFEFF);
  out.Commit(2);
  while (p < end) {
    // Fills what the block has room for, checking the room once per character.
    unsigned char* const start = out.Reserve(kMaxCharBytes);
    // The last place where four bytes still fit: with room for 10 it is start + 6, and a pair put
    // there ends exactly at 10.
    unsigned char* const last = start + out.GetRoom() - kMaxCharBytes;
    unsigned char* place = start;
    while (p < end && place <= last) {
      if (*p < 0x80) {
        place = PutUnit<bigEndian>(place, *p++);
        continue;
      }
      const std::size_t len = kvx_CUtilUtf8::SeqLen(p, end);
      // A byte that starts no valid sequence becomes one U+FFFD and is stepped over alone.
      const char32_t cp = len ? kvx_CUtilUtf8::DecodeSeq(p, len) : kReplacement;
      p += len ? len : 1;
      if (cp < 0x10000) {
        place = PutUnit<bigEndian>(place, cp);
      } else {
        // The reverse of the decoder's sum: for 0x1F600 the offset is 0xF600, whose upper bits
        // 0x3D give D83D and lower bits 0x200 give DE00.
        place = PutUnit<bigEndian>(place, 0xD800 + ((cp - 0x10000) >> 10));
        place = PutUnit<bigEndian>(place, 0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
    }
    // Commits what was filled, which can be less or more than the four bytes reserved.
    out.Commit(static_cast<std::size_t>(place - start));
  }
  return out.Flush();
}

bool WriteBytes(kvx_CUtilStream* stream, std::string_view bytes) {
  return bytes.empty() || stream->Write(bytes.data(), bytes.size());
}
}  // namespace

bool kvx_CUtilUnicodeStream::WriteCompleteStr(kvx_CUtilStream* stream, int format,
                                              const kvx_CUtilStr& str,
                                              kvx_CUtilMsgHandler* handler) {
  // Tested ahead of the stream, so a call with both wrong reports just the format.
  if (!IsKnownFormat(format)) {
    ReportUnknownFormat(handler, format);
    return false;
  }
  if (!stream) {
    kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError,
                                       "util/stream/util_unicodestream.no_stream",
                                       "There is no stream to write to.", kvx_CUtilStr());
    return false;
  }
  const std::string_view text = str.GetView();
  switch (format) {
    case kvx_UtilFormatAscii:
      return WriteAscii(stream, text, handler);
    case kvx_UtilFormatUtf16Be:
      return WriteUtf16<true>(stream, text);
    case kvx_UtilFormatUtf16Le:
      return WriteUtf16<false>(stream, text);
    case kvx_UtilFormatUtf8:
      // If the BOM cannot be written, the text is not attempted.
      if (NeedsUtf8Bom(text) && !WriteBytes(stream, kBomUtf8)) return false;
      [[fallthrough]];
    default:
      // Besides UTF-8 only the binary format gets here, as unknown codes were turned away above.
      // WriteStr rather than Write lets a stream keep the string itself.
      return stream->WriteStr(str);
  }
}

kvx_CUtilStr kvx_CUtilUnicodeStream::ReadCompleteStrSimple(kvx_CUtilStream* stream) {
  int foundFormat;
  return ReadCompleteStr(stream, foundFormat);
}

kvx_CUtilStr kvx_CUtilUnicodeStream::ReadCompleteStr(kvx_CUtilStream* stream, int& foundFormat) {
  // Set before the null test, so the caller's variable has a value on every return.
  foundFormat = kvx_UtilFormatUtf8;
  if (!stream) return {};
  const RestOfStream rest(stream);
  return DecodeText(rest.Get(), foundFormat);
}

kvx_CUtilStr kvx_CUtilUnicodeStream::ReadCompleteStrAs(kvx_CUtilStream* stream, int format,
                                                       kvx_CUtilMsgHandler* handler) {
  // DecodeTextAs would report this too, but only after the stream had been read to its end;
  // checking here leaves the position where it was.
  if (!IsKnownFormat(format)) {
    ReportUnknownFormat(handler, format);
    return {};
  }
  if (!stream) return {};
  const RestOfStream rest(stream);
  return DecodeTextAs(rest.Get(), format, handler);
}

kvx_CUtilStr kvx_CUtilUnicodeStream::DecodeText(std::string_view bytes, int& foundFormat) {
  // Anything without a UTF-16 mark counts as UTF-8, including empty input.
  foundFormat = IsUtf16Be(bytes)   ? kvx_UtilFormatUtf16Be
                : IsUtf16Le(bytes) ? kvx_UtilFormatUtf16Le
                                   : kvx_UtilFormatUtf8;
  // No handler is needed, since the format was just chosen from known codes.
  return DecodeTextAs(bytes, foundFormat, nullptr);
}

kvx_CUtilStr kvx_CUtilUnicodeStream::DecodeTextAs(std::string_view bytes, int format,
                                                  kvx_CUtilMsgHandler* handler) {
  switch (format) {
    case kvx_UtilFormatAscii:
      return DecodeExact([bytes](auto& sink) { DecodeLatin1(bytes, sink); });
    case kvx_UtilFormatUtf8:
      return kvx_CUtilStr(SkipPrefix(bytes, kBomUtf8));
    case kvx_UtilFormatUtf16Be: {
      // Only the mark of the requested byte order is dropped. FF FE read as big endian stays in
      // the text as U+FFFE.
      const std::string_view units = SkipPrefix(bytes, "\xFE\xFF");
      return DecodeExact([units](auto& sink) { DecodeUtf16<true>(units, sink); });
    }
    case kvx_UtilFormatUtf16Le: {
      const std::string_view units = SkipPrefix(bytes, "\xFF\xFE");
      return DecodeExact([units](auto& sink) { DecodeUtf16<false>(units, sink); });
    }
    case kvx_UtilFormatBinary:
      return kvx_CUtilStr(bytes);
    default:
      ReportUnknownFormat(handler, format);
      return {};
  }
}
