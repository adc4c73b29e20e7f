// Memory and file streams, and the block reader and writer that decoders and encoders use on
// them: positions, lent bytes, block boundaries, and failures that must never pass silently.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/alloc_failure.h"
#include "support/test_deadline.h"
#include "support/test_lendstream.h"
#include "util/msg/util_msghandler.h"
#include "util/stream/util_blockreader_p.h"
#include "util/stream/util_blockwriter_p.h"
#include "util/stream/util_filestream.h"
#include "util/stream/util_memstream.h"

namespace {
std::string Std(const kvx_CUtilStr& str) {
  return std::string(str.GetView());
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The cast keeps the low byte. The i / 251 term stops the bytes from repeating every 256: byte 0
  // is 0, but byte 256 is 0 + 1 = 1. Without it, a block delivered twice or in the wrong place
  // could still compare equal.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 251);
  return bytes;
}

std::string ReadAll(kvx_CUtilStream& stream, std::size_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  // Only count bytes are taken, since a read may give fewer than asked, as the last one often
  // does. A count of 0 ends the loop.
  while (const std::size_t count = stream.Read(buffer.data(), piece))
    out.append(buffer.data(), count);
  return out;
}

// The info of a message is one string holding several items, picked by an index from 0. In the
// file stream messages checked below, item 0 is the path and item 1 the reason or the kind of
// file.
std::string InfoItem(const kvx_CUtilMsg& msg, int index) {
  kvx_CUtilStrBuf item;
  kvx_CUtilMsg::GetInfoFrom(item, msg.GetInfo().GetChars(), index);
  return std::string(item.GetView());
}

// A private folder for the files of one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = testing::TempDir() + "kvx_stream_XXXXXX";
    // mkdtemp writes the name it chose over the X characters, so it needs a writable string, and
    // path is set only afterwards. ADD_FAILURE is used because a fatal assertion returns from its
    // function, which does not compile in a constructor.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    path = pattern;
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string File(const char* name) const { return path + "/" + name; }

 private:
  std::string path;
};

TEST(MemStream, ReadsWritesAndMovesLikeAFile) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  ASSERT_TRUE(stream->Write("hello world", 11));
  EXPECT_EQ(stream->GetPos(), 11);
  stream->SetPos(6, kvx_CUtilStream::OriginStart);
  ASSERT_TRUE(stream->Write("there!", 6));  // overwrites 5 and extends by 1
  EXPECT_EQ(stream->GetBytes(), "hello there!");
  // The content is now 12 bytes, so 6 before the end is position 6, and one step further is the
  // 'h' of "here!".
  stream->SetPos(-6, kvx_CUtilStream::OriginEnd);
  EXPECT_EQ(stream->GetLeft(), 6);
  stream->SetPos(1, kvx_CUtilStream::OriginCurrent);
  // Five bytes in pieces of two: the last read comes back short with one byte.
  EXPECT_EQ(ReadAll(*stream, 2), "here!");
  EXPECT_EQ(stream->GetLeft(), 0);
  // A target before the start stops at 0 instead of giving a negative position.
  stream->SetPos(-100, kvx_CUtilStream::OriginCurrent);
  EXPECT_EQ(stream->GetPos(), 0);
  // Writing past the end fills the gap with zero bytes.
  stream->SetPos(14, kvx_CUtilStream::OriginStart);
  ASSERT_TRUE(stream->Write("x", 1));
  EXPECT_EQ(stream->GetBytes(), std::string("hello there!\0\0x", 15));
  EXPECT_EQ(stream->GetLeft(), 0);
}

// Writes of several MB move the content into larger blocks: whatever the stream held, and
// where the write lands (the end, across it, past it), the bytes are those a plain string gets.
TEST(MemStream, LargeWritesKeepWhatTheStreamHeld) {
  constexpr std::size_t kLarge = std::size_t(6) << 20;
  const std::string bytes = Pattern(kLarge);
  // The first write runs over the 4 held bytes and one past them. The next two append, up to 12 MB
  // + 5 bytes. The fourth stays inside, from 4 MB to 9 MB, and the last starts at 20 MB, leaving a
  // gap of nearly 8 MB to fill.
  const struct {
    std::size_t pos;
    std::size_t size;
  } writes[] = {{0, 5},
                {5, kLarge},
                {kLarge + 5, kLarge},
                {std::size_t(4) << 20, std::size_t(5) << 20},
                {std::size_t(20) << 20, 3}};
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("held"));
  std::string expected = "held";
  for (const auto& write : writes) {
    stream->SetPos(static_cast<std::int64_t>(write.pos), kvx_CUtilStream::OriginStart);
    ASSERT_TRUE(stream->Write(bytes.data(), write.size));
    // std::string::replace throws for a position past the end, so the gap is made first; resize
    // fills it with zero bytes, as the stream must. Where the written range passes the end,
    // replace extends the string.
    if (expected.size() < write.pos) expected.resize(write.pos);
    expected.replace(write.pos, write.size, bytes.data(), write.size);
    // The strings are compared inside ASSERT_TRUE because an equality assertion would print both
    // of them, many MB, on a failure.
    ASSERT_TRUE(stream->GetBytes() == expected) << write.pos << " " << write.size;
  }
}

TEST(MemStream, LendsItsBytesWithoutCopying) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream("abcdef"));
  stream->SetPos(1, kvx_CUtilStream::OriginStart);
  const void* data = nullptr;
  ASSERT_EQ(stream->ReadView(data, 3), 3u);
  // The address shows that the bytes were lent: it points into the stream's own store, at the
  // position before the call. Lending moves the position as reading does.
  EXPECT_EQ(data, stream->GetBytes().data() + 1);
  EXPECT_EQ(stream->GetPos(), 4);
  // Asking for more than is left gives what is left, here 2 of 100. At the end the count is 0 and
  // the pointer is set to null, so an old address is not left behind.
  ASSERT_EQ(stream->ReadView(data, 100), 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(data), 2), "ef");
  EXPECT_EQ(stream->ReadView(data, 100), 0u);
  EXPECT_EQ(data, nullptr);
}

TEST(FileStream, WritesSetsBackAndReadsTheSameBytes) {
  TempDir dir;
  const kvx_CUtilStr path(dir.File("data.bin").c_str());
  const std::string bytes = Pattern(300000);
  {
    kvx_CUtilPtr<kvx_CUtilFileStream> stream =
        kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeWrite);
    ASSERT_TRUE(stream);
    EXPECT_EQ(Std(stream->GetPath()), Std(path));
    ASSERT_TRUE(stream->Write(bytes.data(), bytes.size()));
    EXPECT_EQ(stream->GetSize(), 300000);
    // A stream opened for writing can be read as well, which lets the content be checked before
    // the file is closed.
    stream->SetPos(0, kvx_CUtilStream::OriginStart);
    EXPECT_EQ(ReadAll(*stream, 4096), bytes);
    const void* data = nullptr;
    EXPECT_EQ(stream->ReadView(data, 10), 0u);  // a file has no store to lend
  }
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeRead);
  ASSERT_TRUE(stream);
  // Ten bytes from the end, read in pieces of 3, come as 3, 3, 3 and 1.
  stream->SetPos(-10, kvx_CUtilStream::OriginEnd);
  EXPECT_EQ(stream->GetLeft(), 10);
  EXPECT_EQ(ReadAll(*stream, 3), bytes.substr(bytes.size() - 10));
  // Opening for writing empties the file.
  EXPECT_TRUE(kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeWrite));
  EXPECT_EQ(kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeRead)->GetSize(), 0);
}

TEST(FileStream, AFileThatCannotBeOpenedIsReportedThrownOrTold) {
  TempDir dir;
  const std::string missing = dir.File("missing");
  // A name that does not exist, one in a folder that does not exist, an empty one, and one with a
  // NUL in the middle. All four must end in ENOENT.
  const std::vector<std::string> paths = {missing, dir.File("no/such/dir"), "",
                                          missing + std::string("\0x", 2)};
  for (const std::string& name : paths) {
    SCOPED_TRACE(name);
    // Made from a view so that the NUL and the 'x' behind it stay in the path; a C string would
    // cut the name there.
    const kvx_CUtilStr path{std::string_view(name)};
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    // The same failure is told in three ways: with a handler as one record and a null stream,
    // without a handler as a thrown message, and with an error pointer as a bare error number.
    EXPECT_FALSE(kvx_CUtilFileStream::Open(handler.Get(), path, kvx_CUtilFileStream::ModeRead));
    ASSERT_EQ(handler->GetRecords().size(), 1u);
    EXPECT_EQ(handler->GetRecords()[0].severity, kvx_UtilSeverityError);
    EXPECT_EQ(Std(handler->GetRecords()[0].msg.GetCode()),
              "util/stream/util_filestream.cannot_open");
    EXPECT_EQ(InfoItem(handler->GetRecords()[0].msg, 0), name);
    EXPECT_THROW(kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeRead),
                 kvx_CUtilMsg);
    int error = 0;
    EXPECT_FALSE(
        kvx_CUtilFileStream::Open(handler.Get(), path, kvx_CUtilFileStream::ModeRead, &error));
    EXPECT_EQ(error, ENOENT);
    // The error pointer takes the place of the report: the handler was passed again, yet it has no
    // second record.
    EXPECT_EQ(handler->GetRecords().size(), 1u);
  }
  // The NUL byte must not have opened or made the file named by the part before it.
  EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

bool IsOpenDesc(int fd) {
  // F_GETFD fails on a number that is not open. The system hands out closed numbers again, so ask
  // before anything else opens a file.
  return fcntl(fd, F_GETFD) != -1;
}

// Reading a FIFO, with or without a writer, a device or a folder: refused before anything is
// read, with a report of its own, and never waiting (the deadline fails the test otherwise).
TEST(FileStream, ReadingRefusesAtOnceWhatIsNotARegularFile) {
  const kvx_CTestDeadline deadline(20, "opening a FIFO, a device or a folder for reading");
  TempDir dir;
  const std::string lonely = dir.File("lonely.fifo");
  const std::string fed = dir.File("fed.fifo");
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0) << std::strerror(errno);
  ASSERT_EQ(mkfifo(fed.c_str(), 0600), 0) << std::strerror(errno);
  // A writer with bytes waiting, which a reader of the FIFO would take away.
  const int writer = open(fed.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // O_RDWR lets this open succeed alone: on Linux a FIFO opened only for writing, without
  // blocking, fails with ENXIO while it has no reader.
  ASSERT_GE(writer, 0) << std::strerror(errno);
  ASSERT_EQ(write(writer, "data", 4), 4);
  // Closes the writer at the end of the test. Until then the plain number stays in use, and the
  // FIFO keeps its four bytes only while some descriptor holds it open.
  const kvx_CUtilFileDesc writerDesc(writer);
  // The empty name gives the folder's own path with a slash at its end.
  const std::string folder = dir.File("");
  // kind is the second info item of the report, and error the number given through the error
  // pointer. Only the folder has an error number of its own, EISDIR.
  const struct Case {
    const char* what;
    std::string path;
    const char* kind;
    int error;
  } cases[] = {
      {"FIFO without a writer", lonely, "a FIFO", EINVAL},
      {"FIFO with a writer", fed, "a FIFO", EINVAL},
      {"device", "/dev/zero", "a device", EINVAL},
      {"folder", folder, "a folder", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kvx_CUtilStr path(c.path.c_str());
    kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
    EXPECT_FALSE(kvx_CUtilFileStream::Open(handler.Get(), path, kvx_CUtilFileStream::ModeRead));
    // O_NONBLOCK is needed by the test itself here: a plain open of the FIFO without a writer
    // would wait for one.
    const int fd = open(c.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_FALSE(kvx_CUtilFileStream::AdoptRead(handler.Get(), path, kvx_CUtilFileDesc(fd)));
    EXPECT_FALSE(IsOpenDesc(fd)) << "the refused descriptor is closed";
    // One record from Open and one from AdoptRead. Both must carry the same code, path and kind,
    // so the loop checks them alike.
    ASSERT_EQ(handler->GetRecords().size(), 2u);
    for (const kvx_CUtilMsgHandler::Record& record : handler->GetRecords()) {
      EXPECT_EQ(record.severity, kvx_UtilSeverityError);
      EXPECT_EQ(Std(record.msg.GetCode()), "util/stream/util_filestream.not_a_file");
      EXPECT_EQ(InfoItem(record.msg, 0), c.path);
      EXPECT_EQ(InfoItem(record.msg, 1), c.kind);
    }
    EXPECT_THROW(kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeRead),
                 kvx_CUtilMsg);
    int error = 0;
    EXPECT_FALSE(
        kvx_CUtilFileStream::Open(handler.Get(), path, kvx_CUtilFileStream::ModeRead, &error));
    EXPECT_EQ(error, c.error);
    // Neither the throwing call nor the one with an error pointer added a record.
    EXPECT_EQ(handler->GetRecords().size(), 2u);
  }
  char left[8];
  // The bytes are read back through the writer's own descriptor. It does not block, so if a
  // refused open had taken them, this would fail at once instead of waiting.
  EXPECT_EQ(read(writer, left, sizeof left), 4) << "nothing was read from the FIFO";
}

// A descriptor opened without blocking reads as any file does, and is the stream's to close.
TEST(FileStream, AnAdoptedFileReadsWithoutONonblock) {
  TempDir dir;
  const std::string name = dir.File("data.bin");
  const std::string bytes = Pattern(100000);
  {
    kvx_CUtilPtr<kvx_CUtilFileStream> stream = kvx_CUtilFileStream::Open(
        nullptr, kvx_CUtilStr(name.c_str()), kvx_CUtilFileStream::ModeWrite);
    ASSERT_TRUE(stream->Write(bytes.data(), bytes.size()));
  }
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  {
    // "named" is the path the stream tells and reports; the bytes come from the descriptor, and no
    // file of that name is opened.
    kvx_CUtilPtr<kvx_CUtilFileStream> stream =
        kvx_CUtilFileStream::AdoptRead(nullptr, "named", kvx_CUtilFileDesc(fd));
    ASSERT_TRUE(stream);
    EXPECT_EQ(Std(stream->GetPath()), "named");
    // The flag belongs to the open file, not to the stream object, so it can be checked from
    // outside through the same number.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(ReadAll(*stream, 4096), bytes);
  }
  EXPECT_FALSE(IsOpenDesc(fd));
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  // A descriptor object that holds no file is reported as a file that cannot be opened, with the
  // text of EBADF as the reason.
  EXPECT_FALSE(kvx_CUtilFileStream::AdoptRead(handler.Get(), "none", kvx_CUtilFileDesc()));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  EXPECT_EQ(Std(handler->GetRecords()[0].msg.GetCode()), "util/stream/util_filestream.cannot_open");
  EXPECT_EQ(InfoItem(handler->GetRecords()[0].msg, 1), std::strerror(EBADF));
}

// No allocation that fails keeps the descriptor open.
TEST(FileStream, AdoptingClosesTheDescriptorWhenAnAllocationFails) {
  TempDir dir;
  const std::string name = dir.File("data.bin");
  ASSERT_TRUE(kvx_CUtilFileStream::Open(nullptr, kvx_CUtilStr(name.c_str()),
                                        kvx_CUtilFileStream::ModeWrite));
  // Installed after the file was made, so that the blocks of that step are not among those seen
  // here.
  kvx_CTestAllocHooks hooks;
  // Declared outside the lambdas: the run sets it, and the check after a failed run needs the
  // number to ask whether it was closed.
  int fd = -1;
  kvx_CUtilPtr<kvx_CUtilFileStream> stream;
  const long allocations = kvx_TestEachAllocFailure(
      hooks,
      [&] {
        // Opened anew in each run, because the failed run before it must have closed its
        // descriptor.
        fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        stream = kvx_CUtilFileStream::AdoptRead(nullptr, kvx_CUtilStr(name.c_str()),
                                                kvx_CUtilFileDesc(fd));
      },
      [&] {
        EXPECT_FALSE(IsOpenDesc(fd));
        EXPECT_FALSE(stream);
      });
  // At least one allocation has to fail, or the check after a failure would never have run.
  EXPECT_GE(allocations, 1);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(IsOpenDesc(fd));
  // This drops the only reference, and with the stream goes the descriptor it took over.
  stream = nullptr;
  EXPECT_FALSE(IsOpenDesc(fd));
}

TEST(FileStream, AFullDiskIsReportedToTheHandlerGivenAtOpening) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(handler.Get(), "/dev/full", kvx_CUtilFileStream::ModeWrite);
  // /dev/full can be opened, but each write to it fails with ENOSPC. Writing to a device is
  // allowed, while opening one for reading is refused.
  ASSERT_TRUE(stream);
  // A single byte already fails here, so the stream does not hold it back and report later.
  EXPECT_FALSE(stream->Write("x", 1));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  const kvx_CUtilMsgHandler::Record& record = handler->GetRecords()[0];
  EXPECT_EQ(record.severity, kvx_UtilSeverityError);
  EXPECT_EQ(Std(record.msg.GetCode()), "util/stream/util_filestream.write_failed");
  EXPECT_EQ(InfoItem(record.msg, 0), "/dev/full");
  EXPECT_EQ(InfoItem(record.msg, 1), std::strerror(ENOSPC));

  kvx_CUtilPtr<kvx_CUtilFileStream> unhandled =
      kvx_CUtilFileStream::Open(nullptr, "/dev/full", kvx_CUtilFileStream::ModeWrite);
  ASSERT_TRUE(unhandled);
  // With no handler given at opening, the failed write is thrown instead of returned as false.
  EXPECT_THROW(unhandled->Write("x", 1), kvx_CUtilMsg);
}

TEST(FileStream, WritingAReadOnlyStreamIsReported) {
  TempDir dir;
  const kvx_CUtilStr path(dir.File("ro").c_str());
  // The file has to exist before it can be opened for reading. The temporary pointer closes it
  // again at the end of this statement.
  ASSERT_TRUE(kvx_CUtilFileStream::Open(nullptr, path, kvx_CUtilFileStream::ModeWrite));
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(handler.Get(), path, kvx_CUtilFileStream::ModeRead);
  ASSERT_TRUE(stream);
  EXPECT_FALSE(stream->Write("x", 1));
  ASSERT_EQ(handler->GetRecords().size(), 1u);
  // EBADF is what the system gives for a write to a descriptor opened only for reading.
  EXPECT_EQ(InfoItem(handler->GetRecords()[0].msg, 1), std::strerror(EBADF));
}

// Runs in a child process, so that the limit and the ignored signal stay out of the test run.
[[noreturn]] void WriteOverAFileSizeLimit(const std::string& path) {
  // The default action of SIGXFSZ would end the process at the limit. When it is ignored, the
  // write fails with EFBIG and can be reported.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler);
  kvx_CUtilPtr<kvx_CUtilFileStream> stream = kvx_CUtilFileStream::Open(
      handler.Get(), kvx_CUtilStr(path.c_str()), kvx_CUtilFileStream::ModeWrite);
  // Of these 10000 bytes the first 4096 fit. The system takes them as a short write, and the next
  // attempt to write the rest fails.
  const std::string bytes = Pattern(10000);
  const bool written = stream->Write(bytes.data(), bytes.size());
  const bool reported =
      handler->GetRecords().size() == 1 &&
      Std(handler->GetRecords()[0].msg.GetCode()) == "util/stream/util_filestream.write_failed" &&
      InfoItem(handler->GetRecords()[0].msg, 1) == std::strerror(EFBIG);
  const long long size = stream->GetSize();
  std::fprintf(stderr, "written %d reported %d size %lld\n", written, reported, size);
  // _Exit leaves without running exit handlers or static destructors, which belong to the parent's
  // test run. The line above still arrives, since stderr is not buffered.
  std::_Exit(!written && reported && size == 4096 ? 0 : 1);
}

TEST(FileStreamDeathTest, AFileSizeLimitIsReportedAfterTheBytesThatFit) {
  TempDir dir;
  // The statement runs in the child, and the parent compares its exit code and matches this text
  // against its stderr. The folder belongs to the parent, which removes it.
  EXPECT_EXIT(WriteOverAFileSizeLimit(dir.File("limited")), testing::ExitedWithCode(0),
              "written 0 reported 1 size 4096");
}

TEST(BlockReader, DeliversEveryByteInOrderAcrossBlocks) {
  // Three whole blocks and a part of one, so the end of the stream does not fall on a block
  // boundary.
  const std::string bytes = Pattern(3 * kvx_CUtilBlockReader::BlockSize + 123);
  // Lending all, nothing (the reader must read through Read) and a few bytes at a time (it must
  // keep them and read the rest).
  const std::vector<kvx_CUtilPtr<kvx_CUtilMemStream>> streams = {new kvx_CUtilMemStream(bytes),
                                                                 new kvx_CTestLendStream(bytes, 0),
                                                                 new kvx_CTestLendStream(bytes, 7)};
  for (const kvx_CUtilPtr<kvx_CUtilMemStream>& stream : streams) {
    kvx_CUtilBlockReader reader(stream.Get());
    EXPECT_EQ(reader.GetTotal(), bytes.size());
    std::string got;
    // Requests of changing sizes, one of them larger than a block.
    const std::size_t sizes[] = {1, 17, 4093, kvx_CUtilBlockReader::BlockSize + 5, 3};
    for (std::size_t i = 0; got.size() < bytes.size(); ++i) {
      // Cut to what is left, because Need refuses a request the stream cannot fill and the last
      // one would otherwise fail.
      const std::size_t want = std::min(sizes[i % 5], bytes.size() - got.size());
      ASSERT_TRUE(reader.Need(want));
      // Need promises at least want bytes in one piece at GetData, even when they cross a block
      // boundary or exceed a block; more may be there. They stay unread until Skip moves the
      // offset past them.
      ASSERT_GE(reader.GetAvail(), want);
      got.append(reinterpret_cast<const char*>(reader.GetData()), want);
      reader.Skip(want);
      EXPECT_EQ(reader.GetOffset(), got.size());
    }
    EXPECT_EQ(got, bytes);
    EXPECT_FALSE(reader.Need(1));
  }
}

TEST(BlockReader, RefusesMoreThanTheStreamHoldsAndKeepsWhatItHas) {
  kvx_CUtilPtr<kvx_CTestLendStream> stream(new kvx_CTestLendStream("0123456789", 0));
  stream->SetPos(2, kvx_CUtilStream::OriginStart);
  kvx_CUtilBlockReader reader(stream.Get());
  // The total counts from where the stream stood when the reader was made: 10 - 2 = 8.
  EXPECT_EQ(reader.GetTotal(), 8u);
  ASSERT_TRUE(reader.Need(3));
  reader.Skip(3);
  // After skipping "234" five bytes are left, so 6 is refused. The bytes the reader has already
  // fetched must survive that, as the next request for 5 shows.
  EXPECT_FALSE(reader.Need(6));
  ASSERT_TRUE(reader.Need(5));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetData()), 5), "56789");
}

// Records every write, so that tests can see the blocks.
class kvx_CTestRecordingStream : public kvx_CUtilMemStream {
 public:
  bool Write(const void* src, std::size_t size) override {
    // Noted before the failure test, so a refused write is counted as well. With failFrom at 1,
    // the first write and each one after it fail.
    sizes.push_back(size);
    if (failFrom && sizes.size() >= failFrom) return false;
    return kvx_CUtilMemStream::Write(src, size);
  }
  std::vector<std::size_t> sizes;
  std::size_t failFrom = 0;  // the first failing write, counting from 1; 0 for none
};

// A string written whole into the empty memory stream is kept, not copied: the stream lends the
// string's own bytes, and the next write leaves the string as it was.
TEST(MemStream, KeepsAStringWrittenWholeIntoItUntilTheNextWrite) {
  const kvx_CUtilStr text("chunk text");
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream);
  ASSERT_TRUE(stream->WriteStr(text));
  EXPECT_EQ(stream->GetPos(), 10);
  EXPECT_EQ(stream->GetSize(), 10);
  stream->SetPos(6, kvx_CUtilStream::OriginStart);
  const void* data = nullptr;
  ASSERT_EQ(stream->ReadView(data, 100), 4u);
  // The same address as in the string shows that its entry is shared: offset 6 is the 't' of
  // "text", with 4 bytes left.
  EXPECT_EQ(data, text.GetChars() + 6);
  stream->SetPos(0, kvx_CUtilStream::OriginStart);
  // The stream must take its own copy before changing a byte, because the kept entry still belongs
  // to text as well.
  ASSERT_TRUE(stream->Write("C", 1));
  EXPECT_EQ(stream->GetBytes(), "Chunk text");
  EXPECT_EQ(std::string(text.GetView()), "chunk text");
  stream->SetPos(0, kvx_CUtilStream::OriginStart);
  EXPECT_EQ(ReadAll(*stream, 3), "Chunk text");
  // GetBytes copies out, and what was lent before stays valid.
  kvx_CUtilPtr<kvx_CUtilMemStream> lent(new kvx_CUtilMemStream);
  ASSERT_TRUE(lent->WriteStr(text));
  lent->SetPos(0, kvx_CUtilStream::OriginStart);
  ASSERT_EQ(lent->ReadView(data, 100), 10u);
  EXPECT_EQ(lent->GetBytes(), "chunk text");
  EXPECT_EQ(std::string(static_cast<const char*>(data), 10), "chunk text");
}

// Anywhere else the string's bytes are written as Write writes them, and a stream made from the
// memory stream sees them in its own Write.
TEST(MemStream, WritesTheBytesOfAStringWhereItCannotKeepIt) {
  const kvx_CUtilStr text("abc");
  // Keeping the string needs an empty stream at position 0, and each case breaks one of these. In
  // the second, "abc" at 1 covers "yzw" exactly and gives "xabc"; in the third, two zero bytes
  // fill the gap.
  const struct {
    const char* name;
    const char* held;
    std::int64_t pos;
    std::string expected;
  } cases[] = {{"AfterContent", "xy", 2, "xyabc"},
               {"OverContent", "xyzw", 1, "xabc"},
               {"PastTheEndOfAnEmptyStream", "", 2, std::string("\0\0abc", 5)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(c.held));
    stream->SetPos(c.pos, kvx_CUtilStream::OriginStart);
    ASSERT_TRUE(stream->WriteStr(text));
    EXPECT_EQ(stream->GetBytes(), c.expected);
    const void* data = nullptr;
    stream->SetPos(0, kvx_CUtilStream::OriginStart);
    ASSERT_EQ(stream->ReadView(data, 100), c.expected.size());
    // A different address shows that the bytes were copied into the stream's own store.
    EXPECT_NE(data, static_cast<const void*>(text.GetChars()));
  }
  kvx_CUtilPtr<kvx_CTestRecordingStream> recording(new kvx_CTestRecordingStream);
  // This stream is empty and at 0, where a plain memory stream would keep the string. Doing so
  // here would bypass the overridden Write, and its failure would be lost; instead, one write of 3
  // bytes is seen and refused.
  recording->failFrom = 1;
  EXPECT_FALSE(recording->WriteStr(text));
  EXPECT_EQ(recording->sizes, std::vector<std::size_t>{3});
  EXPECT_EQ(recording->GetSize(), 0);
}

TEST(BlockWriter, HandsTheStreamWholeBlocksAndLargePiecesDirectly) {
  kvx_CUtilPtr<kvx_CTestRecordingStream> stream(new kvx_CTestRecordingStream);
  std::string expected;
  {
    kvx_CUtilBlockWriter out(stream.Get());
    // Ten bytes more than a block: one block goes to the stream, and ten bytes stay in the writer.
    for (std::size_t i = 0; i < kvx_CUtilBlockWriter::BlockSize + 10; ++i) {
      const auto byte = static_cast<unsigned char>(i);
      out.Put(byte);
      expected += static_cast<char>(byte);
    }
    const std::string large = Pattern(kvx_CUtilBlockWriter::BlockSize * 2);
    // The ten waiting bytes must go out before the large piece, or the order would break. The
    // piece itself then goes to the stream in one write, not block by block.
    out.PutBytes(large.data(), large.size());
    expected += large;
    unsigned char* place = out.Reserve(4);
    std::memcpy(place, "tail", 4);
    // Reserve gives room to write into, and Commit says how much of it counts: 3 of the 4 bytes,
    // so the 'l' is dropped.
    out.Commit(3);
    expected += "tai";
    EXPECT_TRUE(out.Flush());
  }
  EXPECT_EQ(stream->GetBytes(), expected);
  // The full block, the ten bytes pushed out by the large piece, the large piece itself, and the
  // three committed bytes handed over by Flush.
  const std::vector<std::size_t> sizes = {kvx_CUtilBlockWriter::BlockSize, 10,
                                          kvx_CUtilBlockWriter::BlockSize * 2, 3};
  EXPECT_EQ(stream->sizes, sizes);
}

TEST(BlockWriter, StopsWritingAtTheFirstFailure) {
  kvx_CUtilPtr<kvx_CTestRecordingStream> stream(new kvx_CTestRecordingStream);
  stream->failFrom = 1;
  kvx_CUtilBlockWriter out(stream.Get());
  const std::string bytes = Pattern(kvx_CUtilBlockWriter::BlockSize * 3);
  // Put returns nothing, so the failure of the first full block shows only when Flush gives false.
  for (const char c : bytes) out.Put(static_cast<unsigned char>(c));
  out.PutBytes(bytes.data(), bytes.size());
  EXPECT_FALSE(out.Flush());
  // Six blocks' worth of bytes were offered, but only the first refused write reached the stream.
  // Trying again after a failure could leave a file with a hole in its content.
  EXPECT_EQ(stream->sizes.size(), 1u);
}
}  // namespace
