// The root's birth as the live machine reads it, beside what statx(2)
// tells of it, for a test that has made a root of its own.
#pragma once

#include <fcntl.h>
#include <linux/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "facts/live/livemachine.h"

// "READ STATX", READ "none" where the live machine reads none; 3 where the
// root's file system keeps no birth time, else 0.
inline int rootbirths(std::string* text) {
  struct statx info {};
  const bool born = syscall(SYS_statx, AT_FDCWD, "/", 0, STATX_BTIME, &info) == 0 &&
                    (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
  if (!born) return 3;
  const auto read = facts::LiveMachine().rootbirth();
  *text = (read ? std::to_string(*read) : std::string("none")) + " " +
          std::to_string(info.stx_btime.tv_sec);
  return 0;
}
