// The processors, from /proc/cpuinfo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

struct Processors {
  // The physical packages, as Windows counts processors; nothing when
  // unknown.
  std::optional<long> count;
  // A line for each package, or, where the packages cannot be told apart,
  // each distinct one once: the count is the lines', where there are any.
  std::vector<Text> models;
  std::string flags;  // The first processor's flags, each between blanks.
};

Processors decodecpuinfo(std::string_view text);

// Nothing when /proc/cpuinfo cannot be read.
std::optional<Processors> readcpuinfo(const Machine& machine);

// The physical packages that sysfs's topology of the processors tells apart,
// as /proc/cpuinfo counts them where it names them; nothing where a
// processor's package cannot be read.
std::optional<long> sysfspackages(const Machine& machine);

// Whether the processor has the flag, such as "vmx".
bool hasflag(const Processors& processors, const std::string& flag);

}  // namespace facts
