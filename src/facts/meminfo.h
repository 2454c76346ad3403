// Memory and swap in use, from /proc/meminfo.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace facts {

class Machine;  // facts/machine.h

// Each count in kB, or nothing when the file lacks it or it does not fit.
struct Memory {
  std::optional<long long> totalkb, availablekb, swaptotalkb, swapfreekb;
};

Memory decodememinfo(std::string_view text);

// Nothing when /proc/meminfo cannot be read.
std::optional<Memory> readmeminfo(const Machine& machine);

}  // namespace facts
