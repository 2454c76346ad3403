#include "facts/mounts.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "facts/files.h"

namespace facts {

Text decodebootdevice(std::string_view mountinfo) {
  // ID parent major:minor root mountpoint options [tags...] - type source options
  std::string device;
  for (const std::string_view line : splitlines(mountinfo)) {
    const std::vector<std::string_view> field = words(line);
    if (field.size() < 10 || field[4] != "/") continue;
    for (size_t i = 6; i + 2 < field.size(); ++i) {
      if (field[i] == "-") {
        device = unescaped(field[i + 2]);
        break;
      }
    }
  }
  return Text(device);
}

Text readbootdevice(const std::string& root) {
  const auto text = readtext(root, "/proc/self/mountinfo");
  return text ? decodebootdevice(*text) : Text();
}

std::optional<std::time_t> readinstalldate(const std::string& root) {
  // A root in memory (a sandbox's tmpfs) was made when the sandbox started,
  // not when the system was installed.
  struct statfs filesystem {};
  if (statfs((root + "/").c_str(), &filesystem) != 0 || filesystem.f_type == TMPFS_MAGIC ||
      filesystem.f_type == RAMFS_MAGIC) {
    return std::nullopt;
  }
  // Called through syscall(), since glibc has had statx() only since 2.28;
  // a kernel older than 4.11 answers ENOSYS, and the date is unavailable.
  struct statx info {};
  if (syscall(SYS_statx, AT_FDCWD, (root + "/").c_str(), 0, STATX_BTIME, &info) != 0 ||
      (info.stx_mask & STATX_BTIME) == 0 || info.stx_btime.tv_sec == 0) {
    return std::nullopt;
  }
  return static_cast<std::time_t>(info.stx_btime.tv_sec);
}

}  // namespace facts
