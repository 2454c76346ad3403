#include "facts/live/livemachine.h"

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

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "facts/live/cpuid.h"
#include "facts/live/libraryfiles.h"
#include "facts/live/netlinkdump.h"

namespace facts {

bool readpiecesfrom(const Read& read, size_t most, const ByteSink& piece, Extent extent) {
  // Buffers are taken from the heap, where only the pages that a read fills
  // are touched; on the stack, the guard probes touch every page of them,
  // and each page a process touches first costs it a fault.
  const size_t size = 65536;
  const std::unique_ptr<char[]> buffer(new char[size]);
  size_t total = 0;
  for (int interrupted = 0;;) {
    const size_t room = extent == Extent::head ? std::min(size, most - total) : size;
    if (room == 0) return true;
    const ssize_t got = read(buffer.get(), room);
    // A read cut by a signal is taken again, 100 in a row at most.
    if (got < 0 && errno == EINTR && ++interrupted < 100) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    interrupted = 0;
    total += static_cast<size_t>(got);
    if (total > most) {
      errno = EFBIG;
      return false;
    }
    piece(std::string_view(buffer.get(), static_cast<size_t>(got)));
  }
}

namespace {

std::optional<std::tm> localtime(std::time_t moment) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return local;
}

// Only a regular file is opened, and without waiting, so that a FIFO or a
// device is never read, and opening one has no effect; one that slipped in
// between the look and the open is caught by the second look.
bool readfile(const std::string& path, size_t most, const ByteSink& piece, Extent extent) {
  struct stat info {};
  const auto regular = [&info] {
    if (!S_ISREG(info.st_mode)) errno = EINVAL;
    return S_ISREG(info.st_mode);
  };
  if (stat(path.c_str(), &info) != 0 || !regular()) return false;
  const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || !regular()) return false;
  return readpiecesfrom([&fd](char* buffer, size_t room) { return read(fd.get(), buffer, room); },
                        most, piece, extent);
}

struct CloseDirectory {
  void operator()(DIR* directory) const { closedir(directory); }
};

// The locale of a category, as the C library chooses it: LC_ALL, the
// category's own variable, then LANG, the first set and not empty.
const char* categorylocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* const value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

Environment readenvironment(const ZoneRules& rules) {
  Environment read;
  read.tz = std::getenv("TZ");
  read.tzdir = std::getenv("TZDIR");
  read.localdomain = std::getenv("LOCALDOMAIN");
  read.timelocale = categorylocale("LC_TIME");
  read.numericlocale = categorylocale("LC_NUMERIC");
  // Where a file of the zone is no regular file within its bound, the C
  // library is not left to read it: the zone is unknown, and the times are
  // the rules' own.
  for (const std::string& file : rules.files(read.tz, read.tzdir)) {
    if (!fitforlibrary(file, rules.bound(file))) {
      read.localtime = rules.unread;
      return read;
    }
  }
  read.localtime = localtime;
  if (const auto now = localtime(std::time(nullptr))) {
    read.utcoffset = now->tm_gmtoff;
    if (now->tm_zone != nullptr) read.zoneabbreviation = Text(now->tm_zone);
  }
  return read;
}

LiveMachine::LiveMachine(std::string root, Environment environment)
    : root_(std::move(root)), environment_(std::move(environment)) {}

bool LiveMachine::readpieces(const std::string& path, size_t most, const ByteSink& piece) const {
  return readfile(root_ + path, most, piece, Extent::whole);
}

bool LiveMachine::readhead(const std::string& path, size_t room, const ByteSink& piece) const {
  return readfile(root_ + path, room, piece, Extent::head);
}

std::optional<std::string> LiveMachine::readbytes(const std::string& path, size_t most) const {
  std::string bytes;
  const auto take = [&bytes](std::string_view piece) { bytes.append(piece); };
  if (!readfile(root_ + path, most, take, Extent::whole)) return std::nullopt;
  return bytes;
}

FileKind LiveMachine::kind(const std::string& path) const {
  struct stat info {};
  if (stat((root_ + path).c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileKind::absent : FileKind::unknown;
  }
  if (S_ISREG(info.st_mode)) return FileKind::file;
  return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

std::optional<std::string> LiveMachine::linktarget(const std::string& path) const {
  // On the heap: a run must survive the smallest stack limit.
  std::string target(4096, '\0');
  const ssize_t length = readlink((root_ + path).c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<size_t>(length) == target.size()) return std::nullopt;
  target.resize(static_cast<size_t>(length));
  return target;
}

std::optional<std::vector<std::string>> LiveMachine::names(const std::string& path) const {
  Descriptor fd(
      open((root_ + path).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  const std::unique_ptr<DIR, CloseDirectory> directory(fdopendir(fd.get()));
  if (directory == nullptr) return std::nullopt;
  fd.release();
  std::vector<std::string> found;
  for (;;) {
    // Only errno tells the end of the folder from a failed read.
    errno = 0;
    const dirent* entry = readdir(directory.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") found.push_back(name);
  }
  if (errno != 0) return std::nullopt;
  return found;
}

std::optional<std::time_t> LiveMachine::rootbirth() const {
  const std::string top = root_ + "/";
  struct statfs filesystem {};
  if (statfs(top.c_str(), &filesystem) != 0 || filesystem.f_type == TMPFS_MAGIC ||
      filesystem.f_type == RAMFS_MAGIC) {
    return std::nullopt;
  }
  // Called through syscall(), since glibc has had statx() only since 2.28;
  // a kernel older than 4.11 answers ENOSYS, and there is no birth time.
  struct statx info {};
  if (syscall(SYS_statx, AT_FDCWD, top.c_str(), 0, STATX_BTIME, &info) != 0 ||
      (info.stx_mask & STATX_BTIME) == 0 || info.stx_btime.tv_sec == 0) {
    return std::nullopt;
  }
  return static_cast<std::time_t>(info.stx_btime.tv_sec);
}

Dumped LiveMachine::netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                                const ByteSink& chunk) const {
  return facts::netlinkdump(protocol, strict, requests, chunk);
}

int LiveMachine::ifioctl(unsigned long request, void* argument) const {
  if (!socket_.valid()) socket_ = Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket_.valid()) return errno;
  return ioctl(socket_.get(), request, argument) == 0 ? 0 : errno;
}

std::optional<utsname> LiveMachine::kernelnames() const {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  return names;
}

std::string LiveMachine::cpuidsignature() const { return facts::cpuidsignature(); }

std::optional<bool> LiveMachine::cpuidvirtualization() const {
  return facts::cpuidvirtualization();
}

std::optional<struct sysinfo> LiveMachine::counts() const {
  struct sysinfo counts {};
  if (sysinfo(&counts) != 0) return std::nullopt;
  return counts;
}

std::optional<Clocks> LiveMachine::clocks() const {
  Clocks read{};
  if (clock_gettime(CLOCK_REALTIME, &read.now) != 0 ||
      clock_gettime(CLOCK_BOOTTIME, &read.sinceboot) != 0) {
    return std::nullopt;
  }
  return read;
}

}  // namespace facts
