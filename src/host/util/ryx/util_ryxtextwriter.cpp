#include "util/ryx/util_ryxtextwriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "util/str/util_strlit.h"

void kvx_CUtilRyxTextWriter::Write(std::string& out, const kvx_CUtilRyxChunk& chunk,
                                   bool asciiOnly) {
  WriteEntries(out, chunk, 0, asciiOnly ? kvx_CUtilStrLit::FlagAsciiOnly : 0);
}

void kvx_CUtilRyxTextWriter::AppendReal(std::string& out, double value) {
  if (std::isnan(value)) {
    out.append("nan", 3);
    return;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? "-inf" : "inf");
    return;
  }
  char digits[32];
  const char* stop = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, stop - digits);
  if (!std::memchr(digits, '.', stop - digits) && !std::memchr(digits, 'e', stop - digits)) {
    out.append(".0", 2);
  }
}

void kvx_CUtilRyxTextWriter::WriteItems(std::string& out, const kvx_CUtilRyxField& field,
                                        int flags) {
  const int count = field.GetCount();
  for (int i = 0; i < count; ++i) {
    if (i) out.append(", ", 2);
    switch (field.GetKind(i)) {
      case kvx_UtilRyxItemStr:
        out.push_back('"');
        kvx_CUtilStrLit::AppendExpanded(out, field.GetStrView(i), flags);
        out.push_back('"');
        break;
      case kvx_UtilRyxItemInt: {
        char digits[24];
        const char* stop = std::to_chars(digits, digits + sizeof digits, field.GetInt(i)).ptr;
        out.append(digits, stop - digits);
        break;
      }
      case kvx_UtilRyxItemReal:
        AppendReal(out, field.GetReal(i));
        break;
    }
  }
}

void kvx_CUtilRyxTextWriter::WriteEntries(std::string& out, const kvx_CUtilRyxChunk& chunk,
                                          int depth, int flags) {
  const int count = chunk.GetCount();
  for (int i = 0; i < count; ++i) {
    out.append(2 * static_cast<std::size_t>(depth), ' ');
    out.append(chunk.GetName(i).GetView());
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) {
      if (!sub->GetCount()) {
        out.append(" {}\n", 4);
        continue;
      }
      out.append(" {\n", 3);
      WriteEntries(out, *sub, depth + 1, flags);
      out.append(2 * static_cast<std::size_t>(depth), ' ');
      out.append("}\n", 2);
    } else {
      const kvx_CUtilRyxField& field = *chunk.GetField(i);
      out.append(" = ", 3);
      WriteItems(out, field, flags);
      out.append(";\n", 2);
    }
  }
}
