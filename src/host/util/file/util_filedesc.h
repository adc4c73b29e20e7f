#pragma once
#include <unistd.h>

/// An owned file descriptor, closed when its holder goes: no path through a function, thrown
/// or returned, leaks one. kvx_CUtilFileStream::AdoptRead takes the descriptor of a file that
/// the caller opened in one.
///
/// Movable, not copyable. Header only: nothing of it is in a library.
/// \ingroup host_util
class kvx_CUtilFileDesc {
 public:
  /// Holds no descriptor.
  kvx_CUtilFileDesc() noexcept = default;
  /// Takes owned; a negative value stands for none.
  explicit kvx_CUtilFileDesc(int owned) noexcept : fd(owned) {}
  /// Takes other's descriptor; other holds none afterwards.
  kvx_CUtilFileDesc(kvx_CUtilFileDesc&& other) noexcept : fd(other.Release()) {}
  /// Closes the descriptor held and takes other's; moving a holder onto itself keeps it open.
  kvx_CUtilFileDesc& operator=(kvx_CUtilFileDesc&& other) noexcept {
    const int taken = other.Release();  // first, so that moving onto itself keeps it open
    Close();
    fd = taken;
    return *this;
  }
  /// Closes the descriptor held.
  ~kvx_CUtilFileDesc() { Close(); }

  /// Whether a descriptor is held.
  bool IsOpen() const noexcept { return fd >= 0; }
  /// The descriptor, still owned by the holder; negative for none.
  int Get() const noexcept { return fd; }
  /// Gives the descriptor up to the caller (negative for none); the holder is empty afterwards.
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
