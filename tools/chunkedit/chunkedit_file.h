#pragma once
// Whole files on disk, as the chunk editor reads and replaces them. Knows no toolkit.
//
// Reading takes regular files only, and none larger than the memory the editor can take for it.
// Writing replaces a file the way a user expects of an editor: the new content goes into a
// temporary file beside the file (beside a link's target, so that the link stays a link), which
// gets the old file's mode, owner and group and is flushed to disk before it is renamed over the
// file; the folder is flushed after the rename. A failure at any step leaves the old file as it
// was and no temporary file behind. Every error text names the file, the step and the reason.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

class kvx_CChunkEditFile {
 public:
  // A file as found on disk: who it is (device, inode), its size and modification time, which
  // tell whether it changed since, and the mode, owner and group a replacement keeps.
  struct Stamp {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;

    // Same device, inode, size and modification time (to the nanosecond).
    bool IsSameFile(const Stamp& other) const noexcept;
  };

  // The editor holds about this many bytes of memory for each byte of a file it shows (the
  // file, the chunk, the text in the engine's and the toolkit's form and the text widget's).
  static constexpr std::uint64_t MemoryPerFileByte = 16;
  // The largest file Read takes, whatever the memory.
  static constexpr std::uint64_t MaxFileSize = std::uint64_t(256) << 20;

  // MaxFileSize, lowered to what the address-space limit (RLIMIT_AS) and the physical memory
  // leave for a file at MemoryPerFileByte.
  static std::uint64_t CalcSizeBound() noexcept;

  // The file path names now, links followed; invalid when there is none (or it cannot be
  // looked at).
  static Stamp StampOf(const std::string& path);

  // Whether this process may write the file path names. The superuser passes the permission
  // check on every file, so for it a file that grants nobody write permission is read-only too.
  static bool IsWritable(const std::string& path, const Stamp& stamp);

  // All the bytes of path, with its stamp; false, with the reason in error and bytes and stamp
  // untouched, for anything but a regular file of at most CalcSizeBound bytes (a folder, a FIFO
  // or a device is refused before it is opened, so that opening has no effect on it).
  static bool Read(const std::string& path, std::string& bytes, Stamp& stamp, std::string& error);

  // Replaces the file path names (its target if it is a link) by bytes, or creates it. A new
  // file gets the mode, owner and group of like when it is valid (the file the document came
  // from, deleted since), otherwise the mode the process's umask gives. Once the new file has
  // taken the old one's place, written is its stamp, even if flushing the folder then fails.
  static bool Write(const std::string& path, std::string_view bytes, const Stamp& like,
                    Stamp& written, std::string& error);
};
