// Defined here, statfs() takes the place of the C library's for the suite's
// program and the facts linked into it; it asks through the system call.
#include "filesystemtype.h"

#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long& telling() {
  static long type = 0;
  return type;
}

}  // namespace

void nextfilesystemtype(long type) { telling() = type; }

extern "C" int statfs(const char* path, struct statfs* told) {
  const int answer = static_cast<int>(syscall(SYS_statfs, path, told));
  if (answer == 0 && telling() != 0) told->f_type = telling();
  telling() = 0;
  return answer;
}
