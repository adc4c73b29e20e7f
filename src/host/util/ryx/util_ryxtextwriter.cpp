#include "util/ryx/util_ryxtextwriter_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "util/ryx/util_ryxpowers_p.h"
#include "util/str/util_strlit.h"
#include "util/stream/util_rawblock.h"

// The text under construction, written through a pointer: each entry first makes room for the
// most it can take, so the small pieces of a line need no checks and no calls of their own.
// The string's capacity doubles, but its size runs only one step ahead of what is written: the
// bytes a resize clears are written at once, while they are in the cache, and no page of the
// string is touched before its turn.
class kvx_CUtilRyxTextWriter::Out {
 public:
  Out(std::string& text, int flags) : text(text), used(text.size()), flags(flags) { Room(kStep); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() { text.resize(used); }

  // Room for size more bytes at the pointer returned.
  char* Room(std::size_t size) {
    if (text.size() - used < size) Grow(size);
    return text.data() + used;
  }
  void Done(char* end) { used = static_cast<std::size_t>(end - text.data()); }
  int GetFlags() const noexcept { return flags; }
  std::size_t GetUsed() const noexcept { return used; }
  // Capacity for size bytes in all, before they are written: a large text then moves from
  // block to block less often, each move a copy of all so far and a block of fresh pages.
  void Reserve(std::size_t size) { kvx_CUtilRawBlock::ReserveAdvised(text, size); }
  // Scratch for the escaped forms of strings.
  std::string& GetScratch() noexcept { return scratch; }

 private:
  static constexpr std::size_t kStep = std::size_t(64) << 10;

  void Grow(std::size_t size) {
    const std::size_t need = used + size;
    if (need > text.capacity()) Reserve(std::max({2 * text.capacity(), need, kStep}));
    text.resize(std::min(text.capacity(), std::max(need, used + kStep)));
  }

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

int DigitCount(std::uint64_t value) {
  int count = 1;
  while (count < 16 && value >= static_cast<std::uint64_t>(kvx_CUtilRyxPowers::OfTen[count]))
    ++count;
  return count;
}

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The count lowest decimal digits of value.
char* PutDigits(char* to, std::uint64_t value, int count) {
  char* const stop = to + count;
  char* at = stop;
  for (; count >= 2; count -= 2, value /= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
  }
  if (count) *--at = static_cast<char>('0' + value);
  return stop;
}

// The length of the scientific form of `digits` significant digits and decimal exponent
// `exponent`, as std::to_chars writes it ("1e+05", "1.25e-07").
int ScientificLen(int digits, int exponent) {
  return digits + (digits > 1) + 2 + (exponent <= -100 || exponent >= 100 ? 3 : 2);
}

// The text std::to_chars gives for a real that is an integer or a short decimal, made without
// its general search; null for any other real, which takes the general way.
//
// With k fraction digits, value reads back from the decimal m / 10^k exactly when the division
// of the two exact doubles, correctly rounded as reading is, gives value. Take k as large as
// keeps value * 10^k below 2^50 (so the product rounds to within 1/16 of its integer) and 10^-k
// at least four steps of value's precision apart (so at most one decimal of k digits reads
// back): the nearest integer m is then the one candidate, and its trailing zeros dropped give
// the shortest digits. The fixed form is the one to_chars takes when it is no longer than the
// scientific form.
char* PutShortReal(char* to, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  // Normal numbers of magnitude below 2^50.
  if (biased == 0 || biased >= 1023 + 50) return nullptr;
  const int exponent2 = biased - 1023;
  const bool negative = bits >> 63;
  const double magnitude = negative ? -value : value;
  int k = std::min(kvx_CUtilRyxPowers::MaxExact,
                   static_cast<int>((49 - exponent2) * 0.30102999566398120));
  auto m = static_cast<std::uint64_t>(magnitude * kvx_CUtilRyxPowers::OfTen[k] + 0.5);
  if (m == 0) return nullptr;
  // Inline with constant powers, so that no division is a real one.
  const auto dropZeros = [&m, &k](int step, std::uint64_t power) {
    if (k >= step && m % power == 0) {
      m /= power;
      k -= step;
    }
  };
  dropZeros(8, 100000000);
  dropZeros(4, 10000);
  dropZeros(2, 100);
  dropZeros(1, 10);
  if (static_cast<double>(m) / kvx_CUtilRyxPowers::OfTen[k] != magnitude) return nullptr;
  const int digits = DigitCount(m);
  int significant = digits;
  if (k == 0) {
    for (std::uint64_t rest = m; rest % 10 == 0; rest /= 10) --significant;
  }
  const int fixedLen = k == 0 ? digits : digits > k ? digits + 1 : 2 + k;
  if (fixedLen > ScientificLen(significant, digits - k - 1)) return nullptr;
  if (negative) *to++ = '-';
  if (k == 0) return PutDigits(to, m, digits);
  if (digits > k) {
    // All digits, then the fraction one place on for the point.
    to = PutDigits(to, m, digits);
    std::memmove(to - k + 1, to - k, static_cast<std::size_t>(k));
    to[-k] = '.';
    return to + 1;
  }
  *to++ = '0';
  *to++ = '.';
  std::memset(to, '0', static_cast<std::size_t>(k - digits));
  return PutDigits(to + (k - digits), m, digits);
}

// The shortest text that reads back to the same double; nan, inf and -inf; always with a '.'
// or an exponent, so that it reads back as a real.
char* PutReal(char* to, double value) {
  if (std::isnan(value)) return Put(to, "nan", 3);
  if (std::isinf(value)) return value < 0 ? Put(to, "-inf", 4) : Put(to, "inf", 3);
  char* const start = to;
  char* stop = PutShortReal(to, value);
  if (!stop) stop = std::to_chars(to, to + kMaxRealLen, value).ptr;
  if (std::none_of(start, stop, [](char c) { return c == '.' || c == 'e'; }))
    stop = Put(stop, ".0", 2);
  return stop;
}
}  // namespace

void kvx_CUtilRyxTextWriter::Write(std::string& out, const kvx_CUtilRyxChunk& chunk,
                                   bool asciiOnly) {
  Out text(out, asciiOnly ? kvx_CUtilStrLit::FlagAsciiOnly : 0);
  const Entries root = chunk.GetView();
  // The root's first entries, once they fill a few blocks, tell the size of the whole (large
  // texts are mostly many entries alike): room for that and a tenth more, at once. Should the
  // guess fall short, the text grows by doubling as before.
  constexpr std::size_t kSample = std::size_t(256) << 10;
  const std::size_t start = text.GetUsed();
  int i = 0;
  for (; i < root.count && text.GetUsed() - start < kSample; ++i) WriteEntry(text, root, i, 0);
  if (i < root.count) {
    double perEntry = static_cast<double>(text.GetUsed() - start) / i;
    // In a large chunk the entries to come take the size of its last ones, written aside:
    // entries often grow along a chunk (numbered names), and one huge first entry must not
    // make the guess huge. At most twice the first ones', for one huge last entry.
    constexpr double kLargeText = 16.0 * kSample;
    if (perEntry * root.count > kLargeText) {
      perEntry = std::min(LastEntrySize(root, i, text.GetFlags()), 2 * perEntry);
    }
    text.Reserve(text.GetUsed() + static_cast<std::size_t>(perEntry * (root.count - i) * 1.1));
  }
  for (; i < root.count; ++i) WriteEntry(text, root, i, 0);
}

double kvx_CUtilRyxTextWriter::LastEntrySize(const Entries& root, int from, int flags) {
  constexpr std::size_t kSample = std::size_t(32) << 10;
  std::string aside;
  Out out(aside, flags);
  int first = root.count;
  while (first > from && out.GetUsed() < kSample) WriteEntry(out, root, --first, 0);
  return static_cast<double>(out.GetUsed()) / (root.count - first);
}

void kvx_CUtilRyxTextWriter::WriteStr(Out& out, std::string_view value) {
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
  const std::uint8_t* kinds = field.Kinds();
  for (int i = 0; i < field.count; ++i) {
    const kvx_CUtilRyxField::Value& item = field.values[i];
    char* to = out.Room(kMaxNumberBytes);
    if (i) to = Put(to, ", ", 2);
    switch (kinds[i]) {
      case kvx_UtilRyxItemStr:
        out.Done(to);
        WriteStr(out, kvx_CUtilRyxField::StrAt(item.str));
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

void kvx_CUtilRyxTextWriter::WriteEntries(Out& out, const Entries& chunk, int depth) {
  for (int i = 0; i < chunk.count; ++i) WriteEntry(out, chunk, i, depth);
}

void kvx_CUtilRyxTextWriter::WriteEntry(Out& out, const Entries& chunk, int index, int depth) {
  // What a later entry points to is asked for now: a large tree lies far outside the cache,
  // and its fields and names would be waited for one by one.
  constexpr int kAhead = 8;
  if (index + kAhead < chunk.count) {
    const kvx_CUtilRyxChunk::Entry& ahead = chunk.entries[index + kAhead];
    __builtin_prefetch(ahead.obj.GetAddress());
    __builtin_prefetch(ahead.name.GetEntry());
  }
  const kvx_CUtilRyxChunk::Entry& entry = chunk.entries[index];
  const std::string_view name = entry.name.GetView();
  // "name {}\n", "name {\n", "name = ", and the closing "}\n" or ";\n" fit this.
  char* to = out.Room(2 * static_cast<std::size_t>(depth) + name.size() + 8);
  to = Put(PutIndent(to, depth), name.data(), name.size());
  if (entry.isChunk) {
    const Entries sub = chunk.SubView(index);
    if (!sub.count) {
      out.Done(Put(to, " {}\n", 4));
      return;
    }
    out.Done(Put(to, " {\n", 3));
    WriteEntries(out, sub, depth + 1);
    to = out.Room(2 * static_cast<std::size_t>(depth) + 2);
    out.Done(Put(PutIndent(to, depth), "}\n", 2));
  } else {
    out.Done(Put(to, " = ", 3));
    if (const kvx_CUtilRyxField* field = chunk.FieldIfMade(index)) WriteItems(out, *field);
    out.Done(Put(out.Room(2), ";\n", 2));
  }
}
