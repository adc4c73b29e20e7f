// The UTF-16 decoder and encoder. The first input byte picks the byte order; the rest is taken
// as UTF-16 text, and the whole input also as engine text (bytes that may not be UTF-8).
// Properties: decoding gives well-formed UTF-8; encoding that and decoding again gives it back
// in both byte orders, with the format detected; well-formed UTF-16 encodes back to its own
// bytes; engine text comes back with U+FFFD for exactly its ill-formed bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "util/str/util_utf8.h"
#include "util/stream/util_memstream.h"
#include "util/stream/util_unicodestream.h"

namespace {
// Each byte that starts no well-formed sequence replaced by U+FFFD: what UTF-16 can carry.
std::string Sanitized(std::string_view text) {
  std::string out;
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (p < end) {
    const std::size_t len = kvx_CUtilUtf8::SeqLen(p, end);
    if (len) {
      out.append(reinterpret_cast<const char*>(p), len);
      p += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++p;
    }
  }
  return out;
}

bool IsWellFormedUtf16(std::string_view units, bool bigEndian) {
  if (units.size() % 2) return false;
  const auto unitAt = [&](std::size_t i) {
    const auto hi = static_cast<unsigned char>(units[i + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(units[i + (bigEndian ? 1 : 0)]);
    return unsigned(hi) << 8 | lo;
  };
  for (std::size_t i = 0; i < units.size(); i += 2) {
    const unsigned unit = unitAt(i);
    if (unit < 0xD800 || unit > 0xDFFF) continue;
    if (unit > 0xDBFF || i + 2 >= units.size()) return false;
    const unsigned next = unitAt(i + 2);
    if (next < 0xDC00 || next > 0xDFFF) return false;
    i += 2;
  }
  return true;
}

std::string Encoded(const std::string& text, int format) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  kvx_FuzzCheck(kvx_CUtilUnicodeStream::WriteCompleteStr(stream.Get(), format,
                                                         kvx_CUtilStr(std::string_view(text))),
                "write failed");
  return stream->GetBytes();
}

std::string Decoded(const std::string& bytes, int& found) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(bytes));
  return std::string(kvx_CUtilUnicodeStream::ReadCompleteStr(stream.Get(), found).GetView());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool bigEndian = data[0] & 1;
  const int format = bigEndian ? kvx_UtilFormatUtf16Be : kvx_UtilFormatUtf16Le;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view units = input.substr(1);
  std::string_view body = units;  // without the one BOM the decoder skips
  if (body.substr(0, 2) == (bigEndian ? "\xFE\xFF" : "\xFF\xFE")) body.remove_prefix(2);

  const std::string text(kvx_CUtilUnicodeStream::DecodeTextAs(units, format).GetView());
  kvx_FuzzCheck(Sanitized(text) == text, "decoding gave ill-formed UTF-8");
  for (const int order : {kvx_UtilFormatUtf16Be, kvx_UtilFormatUtf16Le}) {
    int found = 0;
    kvx_FuzzCheck(Decoded(Encoded(text, order), found) == text,
                  "UTF-16 round trip changed the text");
    kvx_FuzzCheck(found == order, "byte order not detected");
  }
  if (IsWellFormedUtf16(body, bigEndian)) {
    kvx_FuzzCheck(Encoded(text, format).substr(2) == body,
                  "well-formed UTF-16 did not encode back");
  }

  const std::string raw(input);
  int found = 0;
  kvx_FuzzCheck(Decoded(Encoded(raw, format), found) == Sanitized(raw), "engine text not kept");
  kvx_FuzzCheck(Decoded(Encoded(raw, kvx_UtilFormatUtf8), found) == raw,
                "UTF-8 round trip not exact");
  kvx_FuzzCheck(found == kvx_UtilFormatUtf8, "UTF-8 not detected");
  return 0;
}
