/*
 * Writes chunk trees to streams and reads them back, as text or binary, and carries the place of
 * an entry in one tree over to another. Writing builds the whole output in one string before the
 * stream gets it. Reading gathers the stream's bytes first, then lets the bytes themselves choose
 * the reader. The methods keep no state between calls.
 */
#include "util/ryx/util_ryxwork.h"

#include <string>

#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxaccesstree.h"
#include "util/ryx/util_ryxbinary_p.h"
#include "util/ryx/util_ryxtextreader_p.h"
#include "util/ryx/util_ryxtextwriter_p.h"
#include "util/stream/util_blockreader_p.h"
#include "util/stream/util_textstreampos.h"

namespace {
// WriteStream asks this before it moves the stream, so an unknown format leaves position and
// content untouched.
bool IsKnownFormat(int format) noexcept {
  switch (format) {
    case kvx_UtilFormatAscii:
    case kvx_UtilFormatUtf8:
    case kvx_UtilFormatUtf16Be:
    case kvx_UtilFormatUtf16Le:
    case kvx_UtilFormatBinary:
      return true;
    default:
      return false;
  }
}

bool StartsWithBom(std::string_view bytes) noexcept {
  for (const std::string_view bom : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFE\xFF"),
                                     std::string_view("\xFF\xFE")}) {
    // substr stops at the end of the bytes, so input shorter than a mark, even empty, compares
    // unequal: EF BB alone matches none of the three.
    if (bytes.substr(0, bom.size()) == bom) return true;
  }
  return false;
}

bool CheckStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                 const kvx_CUtilStream* stream) {
  if (stream) return true;
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError,
                                     "util/ryx/util_ryxwork.null_stream",
                                     "There is no stream to read or write the chunk", info);
  // Reached when the report returns instead of throwing; false makes the caller stop before it
  // uses the null stream.
  return false;
}
}  // namespace

bool kvx_CUtilRyxWork::WriteStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& info,
                                   kvx_CUtilStream* stream, bool fromStart, int format,
                                   kvx_CUtilRyxChunk* chunk) {
  if (!CheckStream(handler, info, stream)) return false;
  if (!IsKnownFormat(format)) {
    kvx_CUtilMsgHandler::ReportOrThrow(
        handler, kvx_UtilSeverityError, "util/ryx/util_ryxwork.unknown_format",
        "Chunks are not written in the format [1]", info, {kvx_CUtilStr(std::to_string(format))});
    return false;
  }
  // Without fromStart the output goes where the stream stands now.
  if (fromStart) stream->SetPos(0, kvx_CUtilStream::OriginStart);
  std::string out;
  if (format == kvx_UtilFormatBinary) {
    // A null chunk leaves out empty, and the write below still takes place.
    WriteBinary(out, chunk);
  } else {
    // Only ASCII changes the text made here. UTF-8 and both UTF-16 formats get the same string and
    // differ by the format passed to WriteCompleteStr.
    WriteText(out, chunk, format == kvx_UtilFormatAscii);
  }
  if (kvx_CUtilUnicodeStream::WriteCompleteStr(stream, format, kvx_CUtilStr(out), handler)) {
    return true;
  }
  // A stream whose write fails without a report of its own must not make a silent failure:
  // callers such as the chunk text control do not test the result.
  kvx_CUtilMsgHandler::ReportOrThrow(handler, kvx_UtilSeverityError,
                                     "util/ryx/util_ryxwork.write_failed",
                                     "The chunk could not be written completely", info, {});
  return false;
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxWork::ReadStreamSimple(kvx_CUtilMsgHandler* handler,
                                                                   const kvx_CUtilStr& info,
                                                                   kvx_CUtilStream* stream,
                                                                   bool fromStart) {
  int foundFormat = 0;
  return ReadStream(handler, info, stream, fromStart, foundFormat);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxWork::ReadStream(kvx_CUtilMsgHandler* handler,
                                                             const kvx_CUtilStr& info,
                                                             kvx_CUtilStream* stream,
                                                             bool fromStart, int& foundFormat) {
  // Set before the first return, so the caller has a defined value even without a stream. It
  // stands for text without a BOM; the other paths replace it or pass it to DecodeText.
  foundFormat = kvx_UtilFormatUtf8;
  if (!CheckStream(handler, info, stream)) return {};
  if (fromStart) stream->SetPos(0, kvx_CUtilStream::OriginStart);
  // A memory stream lends its bytes; others are read into one block.
  kvx_CUtilBlockReader reader(stream);
  const std::uint64_t total = reader.GetTotal();
  // Matters where size_t has 32 bits: a total of 2^32 + 10 would be cast to 10, and only the first
  // bytes would be asked for.
  if (total > SIZE_MAX) throw std::bad_alloc();
  reader.Need(static_cast<std::size_t>(total));
  // The view points into the reader's bytes, so reader must live until parsing is done.
  const std::string_view bytes(reinterpret_cast<const char*>(reader.GetData()), reader.GetAvail());
  // Tested before any BOM, so binary input is never decoded as text.
  if (IsBinary(bytes)) {
    foundFormat = kvx_UtilFormatBinary;
    return ReadBinary(handler, info, bytes);
  }
  // Text without a BOM is UTF-8 kept exactly as it is: it is read where it lies.
  if (!StartsWithBom(bytes)) return ReadText(handler, info, bytes);
  // Holds the decoded text while ReadText works on a view of it.
  const kvx_CUtilStr text = kvx_CUtilUnicodeStream::DecodeText(bytes, foundFormat);
  return ReadText(handler, info, text.GetView());
}

void kvx_CUtilRyxWork::WriteText(std::string& out, const kvx_CUtilRyxChunk* chunk, bool asciiOnly) {
  if (chunk) kvx_CUtilRyxTextWriter::Write(out, *chunk, asciiOnly);
}

kvx_CUtilStr kvx_CUtilRyxWork::CalcText(const kvx_CUtilRyxChunk* chunk) {
  std::string out;
  WriteText(out, chunk, false);
  return kvx_CUtilStr(out);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxWork::ReadText(kvx_CUtilMsgHandler* handler,
                                                           const kvx_CUtilStr& info,
                                                           std::string_view text) {
  return kvx_CUtilRyxTextReader::Read(handler, info, text);
}

void kvx_CUtilRyxWork::WriteBinary(std::string& out, const kvx_CUtilRyxChunk* chunk) {
  if (chunk) kvx_CUtilRyxBinary::Write(out, *chunk);
}

kvx_CUtilPtr<kvx_CUtilRyxChunk> kvx_CUtilRyxWork::ReadBinary(kvx_CUtilMsgHandler* handler,
                                                             const kvx_CUtilStr& info,
                                                             std::string_view bytes) {
  return kvx_CUtilRyxBinary::Read(handler, info, bytes);
}

bool kvx_CUtilRyxWork::IsBinary(std::string_view bytes) noexcept {
  return kvx_CUtilRyxBinary::IsBinary(bytes);
}

namespace {
// The path of the first entry, in reading order, whose info is info.
bool FindPathOfInfo(const kvx_CUtilRyxChunk& chunk, std::string_view info, std::string& path,
                    std::string& scratch) {
  // Depth first, an entry before its sub-chunk. With path "a", entry "b" makes it "a/b"; on a
  // match path is left so, as the result.
  for (int i = 0; i < chunk.GetCount(); ++i) {
    const std::size_t mark = path.size();
    if (mark) path.push_back('/');
    path.append(chunk.GetName(i).GetView());
    // An entry without a positive line has no place to compare, but its sub-chunk is still
    // searched.
    if (chunk.GetLine(i) > 0) {
      // One buffer serves all depths, since each comparison ends before the search descends.
      scratch.clear();
      kvx_CUtilTextStreamPos::AppendStd(scratch, chunk.GetContext(i).GetView(), chunk.GetLine(i),
                                        chunk.GetCol(i));
      if (scratch == info) return true;
    }
    const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i);
    if (sub && FindPathOfInfo(*sub, info, path, scratch)) return true;
    // Cuts "a/b" back to "a", so the next sibling is appended to the parent's path.
    path.resize(mark);
  }
  return false;
}
}  // namespace

kvx_CUtilStr kvx_CUtilRyxWork::ChunkConvertInfo(kvx_CUtilRyxChunk* chunk, kvx_CUtilRyxChunk* other,
                                                const kvx_CUtilStr& info) {
  if (!chunk || !other || info.IsEmpty()) return {};
  std::string path;
  std::string scratch;
  kvx_CUtilRyxChunk* holder = nullptr;
  int index = 0;
  // info is tried as a place first, and only then as a path.
  if (!FindPathOfInfo(*chunk, info.GetView(), path, scratch)) {
    // Here holder and index only prove that the path exists in chunk; the lookup in other sets
    // them anew.
    if (!kvx_CUtilRyxAccessTree::FindEntry(chunk, info.GetView(), holder, index)) return {};
    path.assign(info.GetView());
  }
  if (!kvx_CUtilRyxAccessTree::FindEntry(other, path, holder, index)) return {};
  // The place comes from other: info of "a/b" in chunk becomes the info of "a/b" there, or an
  // empty string if other has no such entry.
  return holder->CalcInfo(index);
}
