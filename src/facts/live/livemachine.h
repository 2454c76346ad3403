// The running system as the machine: its files under a root ("" for its
// own, or another tree with its /proc and /sys, as in a chroot), its kernel,
// and the process's environment.
#pragma once

#include <string>

#include "facts/live/descriptor.h"
#include "facts/machine.h"

namespace facts {

// The environment and the clock as the process finds them now.
Environment readenvironment();

class LiveMachine : public Machine {
 public:
  explicit LiveMachine(std::string root = "", Environment environment = readenvironment());
  LiveMachine(const LiveMachine&) = delete;
  LiveMachine& operator=(const LiveMachine&) = delete;

  bool readpieces(const std::string& path, size_t most, const ByteSink& piece) const override;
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
