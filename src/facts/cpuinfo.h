// The processors, from /proc/cpuinfo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "facts/text.h"

namespace facts {

struct Processors {
  int count = 0;
  std::vector<Text> models;  // Each distinct model once, in order.
  std::string flags;         // The first processor's flags, each between blanks.
};

Processors decodecpuinfo(std::string_view text);

Processors readcpuinfo(const std::string& root);

// Whether the processor has the flag, such as "vmx".
bool hasflag(const Processors& processors, const std::string& flag);

}  // namespace facts
