/*
 * Turns a chunk tree into a compact byte string and back. Writing recurses over views of the tree,
 * so sub-chunks and fields that do not exist as objects yet are written without being made.
 * Reading is a single forward pass: one cursor, pos, is shared by the reading helpers, each of
 * which moves it past what it accepted or reports a fault and returns false, and that false
 * travels straight up to the caller. The entries go into a tree builder as they are read, and the
 * finished tree is handed out only after the header, the tree and the end of the input have all
 * been checked.
 */
#include "util/ryx/util_ryxbinary_p.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxtreebuilder_p.h"

namespace {
constexpr char kMagic[] = "\x89RYX\r\n\x1A\n";
// sizeof counts the literal's closing zero byte, which is not part of the format: 9 - 1 = 8 bytes.
constexpr std::size_t kMagicLen = sizeof kMagic - 1;
constexpr std::size_t kDetectLen = 4;  // "\x89RYX": enough to tell, and to name damage
constexpr unsigned char kVersion = 1;
enum : unsigned char { kTagField = 1, kTagChunk = 2 };
enum : unsigned char { kTagStr = 1, kTagInt = 2, kTagReal = 3 };
// The fewest bytes an entry (tag, name length, one name byte, a count) and an item (tag and one
// byte) take, to refuse counts that the bytes left cannot hold before anything is made.
constexpr std::uint64_t kMinEntryBytes = 4;
// The smallest items are an empty string (tag, length 0) and a small integer (tag, one varint
// byte).
constexpr std::uint64_t kMinItemBytes = 2;

// Appends value seven bits at a time, the lowest first, with the top bit set on each byte that has
// a successor. 300 gives 0xAC 0x02: the low bits 44 with the top bit, then 2. Zero still writes
// one byte, hence the do loop, and 64 bits need at most ten bytes, the size of the buffer.
void PutVarint(std::string& out, std::uint64_t value) {
  char bytes[10];
  int len = 0;
  do {
    const auto low = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
    bytes[len++] = static_cast<char>(value ? low | 0x80 : low);
  } while (value);
  out.append(bytes, len);
}

kvx_CUtilStr OffsetText(std::size_t offset) {
  return kvx_CUtilStr(std::to_string(offset));
}

// No allocation is sized by a count or length from the data: entries and items are added one
// at a time as their bytes are read (at least kMinEntryBytes and kMinItemBytes each), a name or
// string is taken only once its length fits the bytes left, and the open levels stop at the
// nesting limit. So the tree never takes more than a fixed multiple of the input.
class BinaryReader {
 public:
  // Keeps info by reference and bytes as a view, so both must outlive the reader.
  BinaryReader(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info, std::string_view bytes)
      : handler(handler), info(info), bytes(bytes), builder(kvx_CUtilStr(), bytes.size()) {}

  // Starts at pos 0 and consumes the input, so one reader serves one call. Bytes left over are an
  // error, because writing the tree again could not reproduce them.
  kvx_CUtilPtr<kvx_CUtilRyxChunk> Read() {
    if (!ReadHeader() || !ReadTree()) return {};
    if (pos != bytes.size()) {
      Corrupt("bytes follow the end of the root chunk");
      return {};
    }
    return builder.Finish();
  }

 private:
  std::size_t Left() const noexcept { return bytes.size() - pos; }

  // Gives false when the report returns instead of throwing, so that a caller can report and leave
  // in one return statement.
  bool Fail(const char* code, const char* stdText, std::initializer_list<kvx_CUtilStr> items) {
    kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError, code, stdText, info, items);
    return false;
  }
  // Names the input's length rather than pos: that is where the first missing byte would stand.
  bool Truncated() {
    return Fail("util/ryx/util_ryxwork.binary_truncated",
                "The binary chunk data ends too early, at byte [1]", {OffsetText(bytes.size())});
  }
  // Names the byte at pos. Callers that have already read past the faulty byte therefore move pos
  // back before they call this.
  bool Corrupt(const char* what) {
    return Fail("util/ryx/util_ryxwork.binary_corrupt",
                "The binary chunk data is damaged at byte [1]: [2]",
                {OffsetText(pos), kvx_CUtilStr(what)});
  }

  bool ReadByte(unsigned char& byte) {
    if (!Left()) return Truncated();
    byte = static_cast<unsigned char>(bytes[pos++]);
    return true;
  }

  // Unsigned LEB128 in its shortest form.
  bool ReadVarint(std::uint64_t& value) {
    const std::size_t start = pos;
    value = 0;
    for (int shift = 0;; shift += 7) {
      unsigned char byte;
      if (!ReadByte(byte)) return false;
      // Nine bytes have filled bits 0 to 62, so the tenth may add just bit 63. The test also
      // refuses a tenth byte with its continuation bit set, which ends the loop here and keeps the
      // shift below 64.
      if (shift == 63 && byte > 1) {
        pos = start;
        return Corrupt("a number does not fit 64 bits");
      }
      value |= std::uint64_t(byte & 0x7F) << shift;
      if (!(byte & 0x80)) {
        // A last byte of zero adds nothing: 0x81 0x00 would be a second way to write 1. Refusing
        // it leaves one spelling for each number, which the promise of identical bytes after
        // reading and writing depends on.
        if (byte == 0 && shift) {
          pos = start;
          return Corrupt("a number is not written in its shortest form");
        }
        return true;
      }
    }
  }

  // A count whose elements, each taking at least minBytes, fit the bytes left.
  bool ReadCount(std::uint64_t& count, std::uint64_t minBytes) {
    if (!ReadVarint(count)) return false;
    if (count > INT_MAX) return Corrupt("a count is larger than a chunk or field holds");
    // Divides instead of multiplying, so that a huge count cannot overflow. With 10 bytes left and
    // 4 bytes an entry, 2 entries pass and 3 are reported as truncated.
    return count <= Left() / minBytes || Truncated();
  }

  bool ReadHeader() {
    // Compares as many bytes as there are, to tell two faults apart: a short input that starts
    // correctly is truncated, while one that differs is damaged.
    const std::size_t have = std::min(bytes.size(), kMagicLen);
    if (std::memcmp(bytes.data(), kMagic, have) != 0) {
      return Corrupt("the magic is damaged (a text conversion may have changed it)");
    }
    pos = have;
    if (have < kMagicLen) return Truncated();
    unsigned char version;
    if (!ReadByte(version)) return false;
    if (version != kVersion) {
      // Back onto the version byte, so that the report names it.
      --pos;
      return Corrupt("the version is not 1");
    }
    return true;
  }

  // Gives name as a view into the input, without a copy. pos moves past the name only once it is
  // accepted, so a bad name is reported at its first byte. An empty name fails in IsName.
  bool ReadName(std::string_view& name) {
    std::uint64_t len;
    if (!ReadVarint(len)) return false;
    if (len > Left()) return Truncated();
    name = bytes.substr(pos, static_cast<std::size_t>(len));
    if (!kvx_CUtilRyxChunk::IsName(name)) return Corrupt("an entry name is no name");
    pos += static_cast<std::size_t>(len);
    return true;
  }

  // Reports why the builder refused an entry or string. namePos is the offset just behind the
  // entry's tag, where the name's length starts. With a one-byte root count, the first entry has
  // its tag at byte 10 and namePos 11.
  bool Refused(kvx_CUtilRyxTreeBuilder::Status status, std::string_view name, std::size_t namePos) {
    pos = namePos;
    switch (status) {
      case kvx_CUtilRyxTreeBuilder::Status::Duplicate:
        return Fail("util/ryx/util_ryxwork.duplicate_name",
                    "The chunk already has an entry named \"[1]\" (binary data, byte [2])",
                    {kvx_CUtilStr(name), OffsetText(namePos)});
      case kvx_CUtilRyxTreeBuilder::Status::TooDeep:
        return Fail(
            "util/ryx/util_ryxwork.too_deep",
            "Chunks nest deeper than [1] levels (binary data, byte [2])",
            {kvx_CUtilStr(std::to_string(kvx_CUtilRyxChunk::MaxDepth)), OffsetText(namePos)});
      default:
        return Fail("util/ryx/util_ryxwork.string_too_long",
                    "The strings of a field hold more than 4 GiB (binary data, byte [1])",
                    {OffsetText(namePos)});
    }
  }

  bool ReadItems(std::size_t fieldPos) {
    std::uint64_t count;
    if (!ReadCount(count, kMinItemBytes)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      unsigned char tag;
      if (!ReadByte(tag)) return false;
      if (tag == kTagStr) {
        std::uint64_t len;
        if (!ReadVarint(len)) return false;
        if (len > Left()) return Truncated();
        // The string's bytes go directly behind those already in the builder's buffer, and start
        // tells AddStr where this one begins. The length was checked above, so the append stays
        // inside the input.
        std::string& strBytes = builder.StrBytes();
        const std::size_t start = strBytes.size();
        strBytes.append(bytes.data() + pos, static_cast<std::size_t>(len));
        pos += static_cast<std::size_t>(len);
        const kvx_CUtilRyxTreeBuilder::Status status = builder.AddStr(start);
        if (status != kvx_CUtilRyxTreeBuilder::Status::Ok) return Refused(status, {}, fieldPos);
      } else if (tag == kTagInt) {
        std::uint64_t zigzag;
        if (!ReadVarint(zigzag)) return false;
        // Undoes the zigzag form, in which the lowest bit carries the sign: 0, 1, 2, 3 stand for
        // 0, -1, 1, -2. For 3 this is 1 ^ -1 = -2.
        builder.AddInt(static_cast<std::int64_t>(zigzag >> 1) ^
                       -static_cast<std::int64_t>(zigzag & 1));
      } else if (tag == kTagReal) {
        if (Left() < 8) return Truncated();
        std::uint64_t bits = 0;
        // Builds the number from its highest byte down, so the result does not depend on the byte
        // order of the host.
        for (int b = 7; b >= 0; --b) bits = bits << 8 | static_cast<unsigned char>(bytes[pos + b]);
        pos += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        builder.AddReal(value);
      } else {
        --pos;
        return Corrupt("an item tag is neither 1, 2 nor 3");
      }
    }
    builder.EndField();
    return true;
  }

  // The root's body and everything below it, one level of counts a sub-chunk.
  bool ReadTree() {
    // The entries still to read at each open level, the root first; this stack replaces recursion.
    // For a root holding one sub-chunk with two fields it runs {1}, {0,2}, {0,1}, {0,0}, {0}, {}.
    // EndChunk is called for each sub-chunk but not for the root, which Finish completes.
    std::vector<std::uint64_t> left;
    left.emplace_back();
    if (!ReadCount(left.back(), kMinEntryBytes)) return false;
    while (true) {
      if (!left.back()) {
        left.pop_back();
        if (left.empty()) return true;
        builder.EndChunk();
        continue;
      }
      // Counted off before the entry is read, because a sub-chunk pushes its own count and back()
      // then means that one.
      --left.back();
      unsigned char tag;
      if (!ReadByte(tag)) return false;
      if (tag != kTagField && tag != kTagChunk) {
        --pos;
        return Corrupt("an entry tag is neither 1 nor 2");
      }
      const std::size_t namePos = pos;
      std::string_view name;
      if (!ReadName(name)) return false;
      int first = 0;
      const kvx_CUtilRyxTreeBuilder::Status status = tag == kTagField
                                                         ? builder.BeginField(name, 0, 0, first)
                                                         : builder.BeginChunk(name, 0, 0, first);
      // Checked before the entry's content is read, so a sub-chunk nested too deep is refused
      // before another level is opened.
      if (status != kvx_CUtilRyxTreeBuilder::Status::Ok) return Refused(status, name, namePos);
      if (tag == kTagField) {
        if (!ReadItems(namePos)) return false;
      } else {
        left.emplace_back();
        if (!ReadCount(left.back(), kMinEntryBytes)) return false;
      }
    }
  }

  kvx_CUtilMsgHandler* handler;
  const kvx_CUtilStr& info;
  std::string_view bytes;
  std::size_t pos = 0;
  kvx_CUtilRyxTreeBuilder builder;
};
}  // namespace

bool kvx_CUtilRyxBinary::IsBinary(std::string_view bytes) noexcept {
  return bytes.size() >= kDetectLen && std::memcmp(bytes.data(), kMagic, kDetectLen) == 0;
}

// Appends to out and leaves what it already holds in place.
void kvx_CUtilRyxBinary::Write(std::string& out, const kvx_CUtilRyxChunk& chunk) {
  out.append(kMagic, kMagicLen);
  out.push_back(static_cast<char>(kVersion));
  WriteBody(out, chunk.GetView());
}

// Calls itself once for each sub-chunk, so the depth of the calls follows the nesting of the tree.
// Entries keep their order.
void kvx_CUtilRyxBinary::WriteBody(std::string& out, const kvx_CUtilRyxChunk::View& chunk) {
  PutVarint(out, static_cast<std::uint64_t>(chunk.count));
  for (int i = 0; i < chunk.count; ++i) {
    const bool isChunk = chunk.entries[i].isChunk;
    out.push_back(static_cast<char>(isChunk ? kTagChunk : kTagField));
    const std::string_view name = chunk.entries[i].name.GetView();
    PutVarint(out, name.size());
    out.append(name);
    if (isChunk) {
      WriteBody(out, chunk.SubView(i));
    } else if (const kvx_CUtilRyxField* field = chunk.FieldIfMade(i)) {
      WriteItems(out, *field);
    } else {
      PutVarint(out, 0);  // a field not made yet has no items
    }
  }
}

void kvx_CUtilRyxBinary::WriteItems(std::string& out, const kvx_CUtilRyxField& field) {
  const int count = field.GetCount();
  PutVarint(out, static_cast<std::uint64_t>(count));
  for (int i = 0; i < count; ++i) {
    switch (field.GetKind(i)) {
      case kvx_UtilRyxItemStr: {
        const std::string_view value = field.GetStrView(i);
        out.push_back(static_cast<char>(kTagStr));
        PutVarint(out, value.size());
        out.append(value);
        break;
      }
      case kvx_UtilRyxItemInt: {
        // Unsigned, so that the shifts below are defined for negative values too. The sign bit
        // spread over the word flips all bits of a negative number: -2 becomes 3, and 1 becomes 2,
        // which keeps numbers near zero short.
        const auto value = static_cast<std::uint64_t>(field.GetInt(i));
        out.push_back(static_cast<char>(kTagInt));
        PutVarint(out, value << 1 ^ (0 - (value >> 63)));
        break;
      }
      case kvx_UtilRyxItemReal: {
        const double value = field.GetReal(i);
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        char le[8];
        // Shifting takes the lowest byte first on any host, the order ReadItems expects.
        for (int b = 0; b < 8; ++b) le[b] = static_cast<char>(bits >> (8 * b));
        out.push_back(static_cast<char>(kTagReal));
        out.append(le, 8);
        break;
      }
    }
  }
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxBinary::Read(kvx_CUtilMsgHandler* handler,
                                                         const kvx_CUtilStr& info,
                                                         std::string_view bytes) {
  return BinaryReader(handler, info, bytes).Read();
}
