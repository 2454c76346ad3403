// The processors, from /proc/cpuinfo, and their packages from sysfs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

class Machine;  // facts/machine.h

// What a processor tells of itself, by the first of these that it tells
// whole: an x86 processor's vendor, family, model and stepping (with its
// speed where it tells one); or its model's name; or an Arm processor's
// identity.
struct Processor {
  enum class Kind { x86, named, arm };
  Kind kind = Kind::named;
  // x86: the vendor's identification, such as GenuineIntel.
  std::string vendor;
  unsigned long long family = 0, model = 0, stepping = 0;
  // The speed, rounded to whole megahertz.
  std::optional<unsigned long long> mhz;
  std::string name;  // Its model's name.
  // Arm: the architecture (8 where none is told), the part in upper-case
  // hex digits, the revision, and the maker: its name where Arm's codes
  // name it, else the code as told.
  unsigned long long architecture = 8;
  std::string part;
  std::optional<unsigned long long> revision;
  std::string maker;
  bool makernamed = false;

  friend bool operator==(const Processor& a, const Processor& b);
};

struct Processors {
  // The physical packages, as Windows counts processors; nothing when
  // unknown.
  std::optional<long> count;
  // Each package's processor, or, where the packages cannot be told apart,
  // each distinct one once: the count is theirs, where there are any.
  std::vector<Processor> models;
  std::string flags;  // The first processor's flags, each between blanks.
};

Processors decodecpuinfo(std::string_view text);

// The processors in a list of the kernel's, such as "0-3,8-11" (that of
// /sys/devices/system/cpu/online); nothing where it is no such list.
std::optional<unsigned long long> decodecpulist(std::string_view text);

// Nothing when /proc/cpuinfo cannot be read. Where the first processor's
// package holds every processor online, as its "siblings" count them, only
// its record is read: it tells all that is shown.
std::optional<Processors> readcpuinfo(const Machine& machine);

// The physical packages, the distinct physical_package_id of
// /sys/devices/system/cpu's processors; nothing where one that is online
// cannot tell its own.
std::optional<long> readpackagecount(const Machine& machine);

// Whether the processor has the flag, such as "vmx".
bool hasflag(const Processors& processors, const std::string& flag);

}  // namespace facts
