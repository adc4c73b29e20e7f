// The string bridge both ways, against a decoder and an encoder written here. Engine to
// toolkit: the input bytes as an engine string become well-formed UTF-8 as its characters and
// every other byte, and each byte of a character inside U+100080..U+1000FF, as U+100000 + byte;
// back they give the very same bytes. Toolkit to engine: the input as UTF-32 code points (every
// 32-bit value, little-endian) becomes UTF-8, a byte carrier its byte and a value that is no
// Unicode scalar U+FFFD; a text of scalars without carriers comes back exactly, and any text
// comes back as one that gives the same engine string. Neither way turns a string empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gui/interf/gui_interf_str.h"
#include "support/fuzz_check.h"

namespace {
constexpr char32_t kCarrierBase = 0x100000;

bool IsCarrier(char32_t cp) {
  return cp >= kCarrierBase + 0x80 && cp <= kCarrierBase + 0xFF;
}

bool IsScalar(char32_t cp) {
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The length of the well-formed UTF-8 sequence at p, with its code point; 0 when the bytes
// there start none (a stray continuation, an overlong form, a surrogate, past U+10FFFF, cut).
std::size_t WellFormed(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  const unsigned lead = p[0];
  std::size_t len = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  return cp >= least && IsScalar(cp) ? len : 0;
}

std::wstring ExpectedWide(std::string_view bytes) {
  std::wstring wide;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    char32_t cp = 0;
    const std::size_t len = WellFormed(p, end, cp);
    if (len && !IsCarrier(cp)) {
      wide.push_back(static_cast<wchar_t>(cp));
      p += len;
      continue;
    }
    for (std::size_t i = 0; i < (len ? len : 1); ++i, ++p) {
      wide.push_back(static_cast<wchar_t>(kCarrierBase + *p));
    }
  }
  return wide;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  const int len = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out.push_back(static_cast<char>(kLead[len] | cp >> (6 * (len - 1))));
  for (int i = len - 2; i >= 0; --i)
    out.push_back(static_cast<char>(0x80 | (cp >> (6 * i) & 0x3F)));
}

std::string ExpectedBytes(const std::wstring& wide) {
  std::string bytes;
  for (const wchar_t unit : wide) {
    const auto cp = static_cast<char32_t>(unit);
    if (IsCarrier(cp)) {
      bytes.push_back(static_cast<char>(cp - kCarrierBase));
    } else {
      AppendUtf8(bytes, IsScalar(cp) ? cp : 0xFFFD);
    }
  }
  return bytes;
}

std::wstring WideOf(const wxString& str) {
  return std::wstring(str.wx_str(), str.length());
}

void EngineToToolkit(std::string_view bytes) {
  const kvx_CUtilStr engine(bytes);
  const wxString wx = kvx_GuiInterfWxStrOfEngStr(engine);
  kvx_FuzzCheck(WideOf(wx) == ExpectedWide(bytes), "engine to toolkit differs from the reference");
  kvx_FuzzCheck(kvx_GuiInterfEngStrOfWxStr(wx).GetView() == bytes,
                "engine to toolkit and back is not exact");
}

void ToolkitToEngine(std::string_view bytes) {
  std::wstring wide;
  bool plain = true;  // scalars only, no carrier
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i);
    const char32_t cp = p[0] | p[1] << 8 | p[2] << 16 | char32_t(p[3]) << 24;
    plain = plain && IsScalar(cp) && !IsCarrier(cp);
    wide.push_back(static_cast<wchar_t>(cp));
  }
  const wxString wx(wide);
  const kvx_CUtilStr engine = kvx_GuiInterfEngStrOfWxStr(wx);
  kvx_FuzzCheck(engine.GetView() == ExpectedBytes(wide),
                "toolkit to engine differs from the reference");
  kvx_FuzzCheck(engine.IsEmpty() == wide.empty(), "a string turned empty or came from nothing");
  const wxString back = kvx_GuiInterfWxStrOfEngStr(engine);
  if (plain) kvx_FuzzCheck(WideOf(back) == wide, "toolkit to engine and back is not exact");
  kvx_FuzzCheck(kvx_GuiInterfEngStrOfWxStr(back).GetView() == engine.GetView(),
                "the toolkit text that came back gives another engine string");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EngineToToolkit(bytes);
  ToolkitToEngine(bytes);
  return 0;
}
