#include "util/ryx/util_ryxtextwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "util/str/util_strlit.h"

// The text under construction, written through a pointer: each entry first makes room for the
// most it can take, so the small pieces of a line need no checks and no calls of their own.
class kvx_CUtilRyxTextWriter::Out {
 public:
  Out(std::string& text, int flags) : text(text), flags(flags) {
    used = text.size();
    Room(4096);
  }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() { text.resize(used); }

  // Room for size more bytes at Put().
  char* Room(std::size_t size) {
    if (text.size() - used < size) text.resize(std::max(2 * text.size(), used + size));
    return text.data() + used;
  }
  void Done(char* end) { used = static_cast<std::size_t>(end - text.data()); }
  int GetFlags() const noexcept { return flags; }
  // Scratch for the escaped forms of strings.
  std::string& GetScratch() noexcept { return scratch; }

 private:
  std::string& text;
  std::size_t used;
  int flags;
  std::string scratch;
};

namespace {
// The longest shortest form of a double ("-2.2250738585072014e-308"; a fixed form is taken only
// when it is no longer), and the most bytes a number item takes: separator, real and ".0".
constexpr std::size_t kMaxRealLen = 24;
constexpr std::size_t kMaxNumberBytes = 2 + kMaxRealLen + 2;

// An empty string read from a text may have no bytes at all (a null pointer).
char* Put(char* to, const char* bytes, std::size_t size) {
  if (size) std::memcpy(to, bytes, size);
  return to + size;
}

char* PutIndent(char* to, int depth) {
  const std::size_t size = 2 * static_cast<std::size_t>(depth);
  std::memset(to, ' ', size);
  return to + size;
}

// Bytes that stand for themselves in a literal, the same test as the literal syntax's.
bool IsPlainAscii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
  });
}

// The shortest text that reads back to the same double; nan, inf and -inf; always with a '.'
// or an exponent, so that it reads back as a real.
char* PutReal(char* to, double value) {
  if (std::isnan(value)) return Put(to, "nan", 3);
  if (std::isinf(value)) return value < 0 ? Put(to, "-inf", 4) : Put(to, "inf", 3);
  char* stop = std::to_chars(to, to + kMaxRealLen, value).ptr;
  if (std::none_of(to, stop, [](char c) { return c == '.' || c == 'e'; }))
    stop = Put(stop, ".0", 2);
  return stop;
}
}  // namespace

void kvx_CUtilRyxTextWriter::Write(std::string& out, const kvx_CUtilRyxChunk& chunk,
                                   bool asciiOnly) {
  Out text(out, asciiOnly ? kvx_CUtilStrLit::FlagAsciiOnly : 0);
  WriteEntries(text, chunk, 0);
}

void kvx_CUtilRyxTextWriter::WriteStr(Out& out, const Item& item) {
  const std::string_view value(item.str, item.len);
  if (IsPlainAscii(value)) {
    char* to = out.Room(value.size() + 2);
    *to++ = '"';
    to = Put(to, value.data(), value.size());
    *to++ = '"';
    out.Done(to);
    return;
  }
  std::string& expanded = out.GetScratch();
  expanded.assign(1, '"');
  kvx_CUtilStrLit::AppendExpanded(expanded, value, out.GetFlags());
  expanded.push_back('"');
  out.Done(Put(out.Room(expanded.size()), expanded.data(), expanded.size()));
}

void kvx_CUtilRyxTextWriter::WriteItems(Out& out, const kvx_CUtilRyxField& field) {
  for (int i = 0; i < field.count; ++i) {
    const Item& item = field.items[i];
    char* to = out.Room(kMaxNumberBytes);
    if (i) to = Put(to, ", ", 2);
    switch (item.kind) {
      case kvx_UtilRyxItemStr:
        out.Done(to);
        WriteStr(out, item);
        continue;
      case kvx_UtilRyxItemInt:
        to = std::to_chars(to, to + kMaxNumberBytes, item.intVal).ptr;
        break;
      default:
        to = PutReal(to, item.realVal);
        break;
    }
    out.Done(to);
  }
}

void kvx_CUtilRyxTextWriter::WriteEntries(Out& out, const kvx_CUtilRyxChunk& chunk, int depth) {
  for (int i = 0; i < chunk.count; ++i) {
    const kvx_CUtilRyxChunk::Entry& entry = chunk.entries[i];
    const std::string_view name = entry.name.GetView();
    // "name {}\n", "name {\n", "name = ", and the closing "}\n" or ";\n" fit this.
    char* to = out.Room(2 * static_cast<std::size_t>(depth) + name.size() + 8);
    to = Put(PutIndent(to, depth), name.data(), name.size());
    if (entry.isChunk) {
      const auto& sub = *static_cast<const kvx_CUtilRyxChunk*>(entry.obj.Get());
      if (!sub.count) {
        out.Done(Put(to, " {}\n", 4));
        continue;
      }
      out.Done(Put(to, " {\n", 3));
      WriteEntries(out, sub, depth + 1);
      to = out.Room(2 * static_cast<std::size_t>(depth) + 2);
      out.Done(Put(PutIndent(to, depth), "}\n", 2));
    } else {
      out.Done(Put(to, " = ", 3));
      WriteItems(out, *static_cast<const kvx_CUtilRyxField*>(entry.obj.Get()));
      out.Done(Put(out.Room(2), ";\n", 2));
    }
  }
}
