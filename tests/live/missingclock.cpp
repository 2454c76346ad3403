// Defined here, clock_gettime() takes the place of the C library's for the
// suite's program and the facts linked into it; it asks the system call.
#include "missingclock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

clockid_t& missing() {
  static clockid_t clock = -1;
  return clock;
}

}  // namespace

void missingclock(clockid_t clock) { missing() = clock; }

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  if (clock == missing()) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(syscall(SYS_clock_gettime, clock, time));
}
