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
  std::optional<long> count;  // Nothing when unknown.
  std::vector<Text> models;   // Each distinct model once, in order.
  std::string flags;          // The first processor's flags, each between blanks.
};

Processors decodecpuinfo(std::string_view text);

// Nothing when /proc/cpuinfo cannot be read.
std::optional<Processors> readcpuinfo(const Machine& machine);

// Whether the processor has the flag, such as "vmx".
bool hasflag(const Processors& processors, const std::string& flag);

}  // namespace facts
