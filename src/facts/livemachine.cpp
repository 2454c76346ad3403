/*
 * Answers the Machine interface from the running system. Paths get root_ put before them and go to
 * file calls; the questions to the kernel do not use the root and go to netlink, an ioctl or a
 * plain system call. Failures come back as values, mostly an empty optional, and nothing is
 * retried here. After construction the one member that changes is the ioctl socket, opened on
 * first use and closed by the destructor.
 */
#include "facts/livemachine.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "facts/files.h"
#include "facts/hypervisor.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"

namespace facts {

namespace {

// Hides the C library's function of the same name inside this namespace. localtime_r fills a
// buffer of our own, so calls share no static one; it gives null when the year does not fit.
std::optional<std::tm> localtime(std::time_t moment) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return local;
}

}  // namespace

Environment readenvironment() {
  Environment read;
  read.tz = std::getenv("TZ");
  read.tzdir = std::getenv("TZDIR");
  read.localdomain = std::getenv("LOCALDOMAIN");
  read.localtime = localtime;
  if (const auto now = localtime(std::time(nullptr))) {
    // Seconds east of UTC at this moment, daylight saving included: 7200 where the clock is two
    // hours ahead. If the conversion fails, offset and abbreviation keep their defaults.
    read.utcoffset = now->tm_gmtoff;
    if (now->tm_zone != nullptr) read.zoneabbreviation = Text(now->tm_zone);
  }
  return read;
}

LiveMachine::LiveMachine(std::string root, Environment environment)
    : root_(std::move(root)), environment_(std::move(environment)) {}

LiveMachine::~LiveMachine() {
  if (socket_ >= 0) close(socket_);
}

bool LiveMachine::readpieces(const std::string& path, const Pieces& piece) const {
  return facts::readpieces(root_ + path, piece);
}

FileKind LiveMachine::kind(const std::string& path) const {
  struct stat info {};
  if (stat((root_ + path).c_str(), &info) != 0) {
    // ENOTDIR means that a parent in the path is no directory, so nothing can stand there. Other
    // errors, such as a refused permission, say nothing about the file.
    return errno == ENOENT || errno == ENOTDIR ? FileKind::absent : FileKind::unknown;
  }
  if (S_ISREG(info.st_mode)) return FileKind::file;
  return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

std::optional<std::string> LiveMachine::linktarget(const std::string& path) const {
  std::string target = facts::linktarget(root_ + path);
  if (target.empty()) return std::nullopt;
  return target;
}

std::optional<std::vector<std::string>> LiveMachine::names(const std::string& path) const {
  DIR* const directory = opendir((root_ + path).c_str());
  if (directory == nullptr) return std::nullopt;
  std::vector<std::string> found;
  // readdir returns null both at the end and on an error, and only errno tells them apart: it is
  // cleared before the loop and looked at before closedir can change it.
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") found.push_back(name);
  }
  const bool whole = errno == 0;
  closedir(directory);
  if (!whole) return std::nullopt;
  return found;
}

std::optional<std::time_t> LiveMachine::rootbirth() const {
  // With an empty root this is "/", where root_ alone would be an empty path that the calls
  // refuse.
  const std::string top = root_ + "/";
  struct statfs filesystem {};
  if (statfs(top.c_str(), &filesystem) != 0 || filesystem.f_type == TMPFS_MAGIC ||
      filesystem.f_type == RAMFS_MAGIC) {
    return std::nullopt;
  }
  // Called through syscall(), since glibc has had statx() only since 2.28;
  // a kernel older than 4.11 answers ENOSYS, and there is no birth time.
  struct statx info {};
  // The kernel succeeds even where the file system keeps no birth time, and then leaves the bit
  // out of stx_mask, so success alone proves nothing.
  if (syscall(SYS_statx, AT_FDCWD, top.c_str(), 0, STATX_BTIME, &info) != 0 ||
      (info.stx_mask & STATX_BTIME) == 0 || info.stx_btime.tv_sec == 0) {
    return std::nullopt;
  }
  return static_cast<std::time_t>(info.stx_btime.tv_sec);
}

Dumped LiveMachine::rtdump(Dump what, const Chunk& chunk) const {
  return facts::rtdump(what, chunk);
}

Dumped LiveMachine::diagdump(int family, const Chunk& chunk) const {
  return facts::diagdump(family, chunk);
}

int LiveMachine::ifioctl(unsigned long request, void* argument) const {
  // A failed open leaves socket_ at -1, so the next call tries again.
  if (socket_ < 0) socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return errno;
  return ioctl(socket_, request, argument) == 0 ? 0 : errno;
}

std::optional<utsname> LiveMachine::kernelnames() const {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  return names;
}

std::string LiveMachine::cpuidsignature() const { return facts::cpuidsignature(); }

std::optional<struct sysinfo> LiveMachine::counts() const {
  struct sysinfo counts {};
  if (sysinfo(&counts) != 0) return std::nullopt;
  return counts;
}

std::optional<std::time_t> LiveMachine::bootmoment() const {
  timespec sinceboot{};
  const std::time_t now = std::time(nullptr);
  if (clock_gettime(CLOCK_BOOTTIME, &sinceboot) != 0 || now == -1) return std::nullopt;
  // Both readings drop their fractions: at 1700000000 with 3600.9 seconds since boot this gives
  // 1699996400. Two calls may therefore differ by a second.
  return now - sinceboot.tv_sec;
}

std::optional<long> LiveMachine::processorcount() const {
  const long count = sysconf(_SC_NPROCESSORS_CONF);
  if (count <= 0) return std::nullopt;
  return count;
}

}  // namespace facts
