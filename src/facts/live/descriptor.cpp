/*
 * Keeps one owner for each descriptor: whatever gives one up leaves -1 behind, which the
 * destructor skips.
 */
#include "facts/live/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace facts {

Descriptor::Descriptor(int fd) : fd_(fd) {
  if (fd_ < 0 || fd_ > STDERR_FILENO) return;
  const int moved = fcntl(fd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  // Saved before close can change it: where the duplication failed, fd_ becomes -1 and errno tells
  // why.
  const int error = errno;
  close(fd_);
  fd_ = moved;
  errno = error;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int Descriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

}  // namespace facts
