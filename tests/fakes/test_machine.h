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

#include "facts/live/livemachine.h"
#include "facts/machine.h"
#include "facts/routingreads.h"

class TestMachine : public facts::Machine {
 public:
  explicit TestMachine(std::string root = "", facts::Environment environment = {});

  // Paths whose reads are refused, though they can be looked at, as under
  // Landlock or a seccomp filter; a folder's name refuses what is in it.
  std::set<std::string> refused;
  // Paths whose reads fail after so many bytes, as a read cut by an error.
  std::map<std::string, size_t> failsafter;
  // Paths that cannot be looked at: their kind is unknown, and a read or a
  // listing of them fails.
  std::set<std::string> unknown;
  // Paths that are not there, as a kernel without the table has none.
  std::set<std::string> absent;
  // Files whose bytes are these instead of the tree's.
  std::map<std::string, std::string> replaced;
  // Paths left out of their folder's listing, as another mount over the
  // folder, or a name made after the listing began, leaves one out.
  std::set<std::string> unlisted;
  // The answers of the machine, every call of every method counted from 0
  // in the order they are asked, that fail each in its own way: a read or a
  // kernel dump fails, a kind is unknown, an ioctl answers EIO, a call of
  // the kernel tells nothing. So do all from failingfrom on.
  std::set<long> failing;
  long failingfrom = -1;
  // How many answers were asked for, and how many times each file was read
  // whole, and its head.
  mutable long answers = 0;
  mutable std::map<std::string, int> reads, heads;

  struct Kernel {
    std::function<facts::Dumped(facts::Dump, const facts::ByteSink&)> routingdump;
    std::function<facts::Dumped(int family, const facts::ByteSink&)> connectiondump;
    std::function<int(unsigned long request, void* argument)> ifioctl;
    std::optional<utsname> names;
    std::string cpuidsignature;
    std::optional<bool> cpuidvirtualization;
    std::optional<struct sysinfo> counts;
    std::optional<facts::Clocks> clocks;
    std::optional<std::time_t> rootbirth;
  } kernel;
  facts::Environment env;

  bool readpieces(const std::string& path, size_t most,
                  const facts::ByteSink& piece) const override;
  std::optional<std::string> readbytes(const std::string& path, size_t most) const override;
  bool readhead(const std::string& path, size_t room, const facts::ByteSink& piece) const override;
  facts::FileKind kind(const std::string& path) const override;
  std::optional<std::string> linktarget(const std::string& path) const override;
  std::optional<std::vector<std::string>> names(const std::string& path) const override;
  std::optional<std::time_t> rootbirth() const override;

  // A routing dump answered by kernel.routingdump, a sock_diag dump by
  // kernel.connectiondump.
  facts::Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                            const facts::ByteSink& chunk) const override;
  int ifioctl(unsigned long request, void* argument) const override;
  std::optional<utsname> kernelnames() const override;
  std::string cpuidsignature() const override;
  std::optional<bool> cpuidvirtualization() const override;
  std::optional<struct sysinfo> counts() const override;
  std::optional<facts::Clocks> clocks() const override;
  const facts::Environment& environment() const override { return env; }

 private:
  // A file's bytes, whole or its head, as the sets above change them.
  bool read(const std::string& path, size_t most, const facts::ByteSink& piece,
            facts::Extent extent) const;
  // Whether the path is one of the set's, or in one of its folders.
  static bool among(const std::set<std::string>& paths, const std::string& path);
  // Counts the answer, and whether it is one that fails.
  bool fails() const;
  // Whether a read of the path fails before its first byte, as errno
  // then tells.
  bool readfails(const std::string& path) const;
  std::unique_ptr<facts::LiveMachine> tree_;  // Its files.
};
