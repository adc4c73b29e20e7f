// The literal syntax. Properties: the literal form of any byte string is one clean line that
// parses back to the same bytes (the ASCII-only form is also pure ASCII); Parse of any text
// either gives the text unchanged or the value of the one literal the text is, and that value
// survives its own round trip; ParseAt never reads past the end it is given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_check.h"
#include "util/str/util_strlit.h"

namespace {
kvx_CUtilStr Str(std::string_view bytes) {
  return kvx_CUtilStr(bytes);
}

void CheckRoundTrip(std::string_view value) {
  for (const int flags : {0, int(kvx_CUtilStrLit::FlagAsciiOnly)}) {
    const kvx_CUtilStr literal = kvx_CUtilStrLit::ExpandStr(Str(value), true, flags, 0);
    const std::string_view text = literal.GetView();
    kvx_FuzzCheck(text.size() >= 2 && text.front() == '"' && text.back() == '"',
                  "literal not quoted");
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      kvx_FuzzCheck(byte >= 0x20 && byte != 0x7F, "control byte in a literal");
      kvx_FuzzCheck(!flags || byte < 0x80, "non-ASCII byte in an ASCII-only literal");
    }
    kvx_FuzzCheck(kvx_CUtilStrLit::Parse(literal).GetView() == value, "literal did not parse back");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(input);

  const kvx_CUtilStr parsed = kvx_CUtilStrLit::Parse(Str(input));
  if (parsed.GetView() != input) CheckRoundTrip(parsed.GetView());

  if (!input.empty() && input.front() == '"') {
    std::string out;
    const kvx_CUtilStrLit::ParseResult result =
        kvx_CUtilStrLit::ParseAt(input.data(), input.data() + input.size(), out);
    kvx_FuzzCheck(result.stop > input.data() && result.stop <= input.data() + input.size(),
                  "ParseAt stopped outside its text");
    if (result.status == kvx_CUtilStrLit::ParseStatus::Ok) {
      const std::size_t used = static_cast<std::size_t>(result.stop - input.data());
      kvx_FuzzCheck(kvx_CUtilStrLit::Parse(Str(input.substr(0, used))).GetView() == out,
                    "ParseAt and Parse disagree");
    }
  }
  return 0;
}
