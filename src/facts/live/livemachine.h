// The running system as the machine: its files under a root ("" for its
// own, or another tree with its /proc and /sys, as in a chroot), its kernel,
// and the process's environment.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "facts/live/descriptor.h"
#include "facts/machine.h"

namespace facts {

// Answers as read(2) does: the next bytes into the buffer, 0 at the end, -1
// when the read fails.
using Read = std::function<ssize_t(char* buffer, size_t room)>;

// A file's pieces through read, as Machine::readpieces hands them: false
// when a read fails, or when more than most bytes come, after the pieces
// that came before. A read cut by a signal is taken again, but not without
// end. The tests hand in scripted reads. A head (Machine::readhead) is the
// pieces of the first most bytes, each read asking for no more than are
// left of them.
enum class Extent { whole, head };
bool readpiecesfrom(const Read& read, size_t most, const ByteSink& piece,
                    Extent extent = Extent::whole);

// The environment and the clock as the process finds them now, the C
// library's reads of the zone held to the rules first.
Environment readenvironment(const ZoneRules& rules);

class LiveMachine : public Machine {
 public:
  // Without an environment the machine has none: no zone, and no moment
  // shown.
  explicit LiveMachine(std::string root = "", Environment environment = {});
  LiveMachine(const LiveMachine&) = delete;
  LiveMachine& operator=(const LiveMachine&) = delete;

  bool readpieces(const std::string& path, size_t most, const ByteSink& piece) const override;
  std::optional<std::string> readbytes(const std::string& path, size_t most) const override;
  bool readhead(const std::string& path, size_t room, const ByteSink& piece) const override;
  FileKind kind(const std::string& path) const override;
  std::optional<std::string> linktarget(const std::string& path) const override;
  std::optional<std::vector<std::string>> names(const std::string& path) const override;
  std::optional<std::time_t> rootbirth() const override;

  Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                     const ByteSink& chunk) const override;
  int ifioctl(unsigned long request, void* argument) const override;
  std::optional<utsname> kernelnames() const override;
  std::string cpuidsignature() const override;
  std::optional<bool> cpuidvirtualization() const override;
  std::optional<struct sysinfo> counts() const override;
  std::optional<Clocks> clocks() const override;

  const Environment& environment() const override { return environment_; }

 private:
  std::string root_;
  Environment environment_;
  // The socket the interface ioctls are asked through, opened when first
  // needed: only where netlink is refused.
  mutable Descriptor socket_;
};

}  // namespace facts
