// The machine of the tests: the files of a fixture tree, and kernel answers
// that each test scripts, any of which can be refused or fail part way. An
// answer left unset is refused, as a sandbox refuses it.
#pragma once

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "facts/livemachine.h"
#include "facts/machine.h"

class TestMachine : public facts::Machine {
 public:
  explicit TestMachine(std::string root = "", facts::Environment environment = {});

  // Paths whose reads are refused, though they can be looked at, as under
  // Landlock or a seccomp filter; a folder's name refuses what is in it.
  std::set<std::string> refused;
  // Paths whose reads fail after so many bytes, as a read cut by an error.
  std::map<std::string, size_t> failsafter;

  struct Kernel {
    std::function<facts::Dumped(facts::Dump, const facts::Chunk&)> rtdump;
    std::function<facts::Dumped(int family, const facts::Chunk&)> diagdump;
    std::function<int(unsigned long request, void* argument)> ifioctl;
    std::optional<utsname> names;
    std::string cpuidsignature;
    std::optional<struct sysinfo> counts;
    std::optional<std::time_t> bootmoment, rootbirth;
    std::optional<long> processorcount;
  } kernel;
  facts::Environment env;

  bool readpieces(const std::string& path, const facts::Pieces& piece) const override;
  facts::FileKind kind(const std::string& path) const override;
  std::optional<std::string> linktarget(const std::string& path) const override;
  std::optional<std::vector<std::string>> names(const std::string& path) const override;
  std::optional<std::time_t> rootbirth() const override { return kernel.rootbirth; }

  facts::Dumped rtdump(facts::Dump what, const facts::Chunk& chunk) const override;
  facts::Dumped diagdump(int family, const facts::Chunk& chunk) const override;
  int ifioctl(unsigned long request, void* argument) const override;
  std::optional<utsname> kernelnames() const override { return kernel.names; }
  std::string cpuidsignature() const override { return kernel.cpuidsignature; }
  std::optional<struct sysinfo> counts() const override { return kernel.counts; }
  std::optional<std::time_t> bootmoment() const override { return kernel.bootmoment; }
  std::optional<long> processorcount() const override { return kernel.processorcount; }
  const facts::Environment& environment() const override { return env; }

 private:
  bool isrefused(const std::string& path) const;
  std::unique_ptr<facts::LiveMachine> tree_;  // Its files.
};
