// Defined here, open() takes the place of the C library's for the suite's
// program and the facts linked into it; it opens through the system call.
#undef _FORTIFY_SOURCE
#include "swappedopen.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <utility>

namespace {

struct Pending {
  std::string path;
  std::function<void()> change;
};

Pending& pending() {
  static Pending next;
  return next;
}

}  // namespace

void beforeopen(const std::string& path, std::function<void()> change) {
  pending() = {path, std::move(change)};
}

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  Pending& next = pending();
  if (next.change && next.path == path) {
    const std::function<void()> change = std::move(next.change);
    next.change = nullptr;
    change();
  }
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
