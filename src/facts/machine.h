// The machine that the reports describe, behind one seam: every file read
// under its root, every question put to its kernel, and the process's
// environment. The live machine (livemachine.h) asks the running system;
// a test hands in its own, a fixture tree with scripted kernel answers, any
// part of which can fail. The facts are taken from it in snapshot.h.
#pragma once

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/bytesink.h"
#include "facts/environment.h"
#include "facts/known.h"
#include "facts/netlink.h"

namespace facts {

// No bound on a file's size: the kernel's tables, read a piece at a time.
constexpr size_t unbounded = static_cast<size_t>(-1);

// What stands at a path, links followed; unknown where it cannot be looked
// at, which is not the same as absent.
enum class FileKind { absent, file, directory, other, unknown };

// The wall clock, and the time since boot (CLOCK_BOOTTIME).
struct Clocks {
  timespec now;
  timespec sinceboot;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // Files, each path absolute and read under the machine's root.

  // The file's bytes to its end; false when it cannot be opened, a read
  // fails, or it holds more than most bytes. Only a regular file is read: a
  // FIFO, a socket or a device at the path is one that cannot be looked at,
  // never a read that waits or never ends. Only a read of nothing is the
  // end: the kernel's tables hand out about a page a read, whatever the
  // room.
  virtual bool readpieces(const std::string& path, size_t most, const ByteSink& piece) const = 0;
  // The file's bytes, read as readpieces reads them, handed back whole;
  // nothing where readpieces would answer false.
  virtual std::optional<std::string> readbytes(const std::string& path, size_t most) const = 0;
  // The file's first bytes, room of them or all where it is shorter; false
  // as for readpieces. The kernel writes a table such as /proc/cpuinfo anew
  // at each read, a record at a time: a head costs the records it holds.
  virtual bool readhead(const std::string& path, size_t room, const ByteSink& piece) const = 0;
  virtual FileKind kind(const std::string& path) const = 0;
  // Where the symbolic link at path points, as written in it; nothing when
  // it is no link or cannot be read.
  virtual std::optional<std::string> linktarget(const std::string& path) const = 0;
  // The names in a directory, but for "." and ".."; nothing when it cannot
  // be read.
  virtual Known<std::string> names(const std::string& path) const = 0;
  // The birth time of the root directory, where its file system records one
  // and is not in memory (tmpfs, ramfs): a sandbox's root was born when the
  // sandbox started.
  virtual std::optional<std::time_t> rootbirth() const = 0;

  // The kernel, for the network namespace the program runs in.

  // A netlink dump: each request in turn on a socket of the protocol's
  // own, and the answers' chunks, whole messages only, as they come. A
  // strict request asks the kernel to check it and to filter by its fields
  // (NETLINK_GET_STRICT_CHK, Linux 4.20); a kernel without that takes it as
  // it took every request before. Failed where a socket cannot be had or
  // the kernel answers with an error; interrupted where a change cut across
  // an answer.
  virtual Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                             const ByteSink& chunk) const = 0;
  // An interface ioctl (SIOCGIF*) on a datagram socket: 0, or the error.
  virtual int ifioctl(unsigned long request, void* argument) const = 0;
  virtual std::optional<utsname> kernelnames() const = 0;
  // CPUID's hypervisor leaf's vendor signature, "" where there is none.
  virtual std::string cpuidsignature() const = 0;
  // Whether CPUID tells VMX or SVM: the processor's own, whatever its
  // firmware left enabled; nothing where the processor has no CPUID.
  virtual std::optional<bool> cpuidvirtualization() const = 0;
  // sysinfo(2): memory and swap, for where /proc cannot be read.
  virtual std::optional<struct sysinfo> counts() const = 0;
  // The clocks, read one after the other.
  virtual std::optional<Clocks> clocks() const = 0;

  // The process's environment and clock, read once where the run starts.
  virtual const Environment& environment() const = 0;
};

}  // namespace facts
