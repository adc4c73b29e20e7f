#pragma once
// An owned file descriptor, closed when its holder goes: no path through a function, thrown
// or returned, leaks one.
#include <unistd.h>

class kvx_CUtilFileDesc {
 public:
  kvx_CUtilFileDesc() noexcept = default;
  explicit kvx_CUtilFileDesc(int owned) noexcept : fd(owned) {}
  kvx_CUtilFileDesc(kvx_CUtilFileDesc&& other) noexcept : fd(other.Release()) {}
  kvx_CUtilFileDesc& operator=(kvx_CUtilFileDesc&& other) noexcept {
    const int taken = other.Release();  // first, so that moving onto itself keeps it open
    Close();
    fd = taken;
    return *this;
  }
  ~kvx_CUtilFileDesc() { Close(); }

  bool IsOpen() const noexcept { return fd >= 0; }
  int Get() const noexcept { return fd; }
  // Gives the descriptor up to the caller; the holder is empty afterwards.
  int Release() noexcept {
    const int released = fd;
    fd = -1;
    return released;
  }

 private:
  void Close() noexcept {
    if (fd >= 0) ::close(fd);
  }

  int fd = -1;
};
