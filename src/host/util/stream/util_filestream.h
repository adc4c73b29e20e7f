#pragma once
// A stream on a file. Every failed read, write or seek is reported (severity 2) to the handler
// given at opening under the report-or-throw rule, so a full disk or a file-size limit never
// passes silently. (A process that keeps SIGXFSZ at its default is killed by the system at a
// file-size limit before any report can be made; tools that write files ignore that signal.)
#include "util/base/util_api.h"
#include "util/base/util_ptr.h"
#include "util/file/util_filedesc.h"
#include "util/msg/util_msghandler.h"
#include "util/str/util_str.h"
#include "util/stream/util_stream.h"

class KVX_UTIL_API kvx_CUtilFileStream : public kvx_CUtilStream {
 public:
  enum : int {
    ModeRead = 0,   // an existing file, read only
    ModeWrite = 1,  // created or emptied; can also be set back and read
  };

  // Null when the file cannot be opened: reported under the report-or-throw rule, or, when
  // openError is given, told there as an errno value instead (for callers to whom a missing
  // file is an ordinary answer). The handler is kept for the stream's later reports. For
  // reading, only a regular file is opened; anything else (a FIFO, a device, a folder) is
  // refused at once as util/stream/util_filestream.not_a_file, told as EISDIR for a folder
  // and EINVAL for the rest, so that no open waits for a writer and no read gives what is not
  // a file's content.
  static kvx_CUtilPtr<kvx_CUtilFileStream> Open(kvx_CUtilMsgHandler* handler,
                                                const kvx_CUtilStr& path, int mode,
                                                int* openError = nullptr);
  // A reading stream on a descriptor that the caller opened for reading (with O_NONBLOCK, so
  // that the open itself could not wait), named path in GetPath and in reports. Refused as by
  // Open, and the descriptor closed, unless it is a regular file.
  static kvx_CUtilPtr<kvx_CUtilFileStream> AdoptRead(kvx_CUtilMsgHandler* handler,
                                                     const kvx_CUtilStr& path,
                                                     kvx_CUtilFileDesc desc,
                                                     int* openError = nullptr);
  ~kvx_CUtilFileStream() override;

  std::size_t Read(void* dst, std::size_t size) override;
  bool Write(const void* src, std::size_t size) override;
  void SetPos(std::int64_t offset, int origin) override;
  std::int64_t GetPos() const override { return pos; }
  std::int64_t GetSize() const override;

  const kvx_CUtilStr& GetPath() const noexcept { return path; }

 private:
  kvx_CUtilFileStream(kvx_CUtilMsgHandler* handler, const kvx_CUtilStr& path,
                      kvx_CUtilFileDesc&& desc);
  void ReportFailure(const char* key, const char* what, int error) const;

  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler;
  kvx_CUtilStr path;
  kvx_CUtilFileDesc desc;
  std::int64_t pos = 0;
};
