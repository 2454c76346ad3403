// Memory and swap, from /proc/meminfo and /proc/swaps.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reports {

struct Memory {
  std::optional<long long> totalkb, availablekb, swaptotalkb, swapfreekb;
  // The swap areas; nothing when /proc/swaps cannot be read.
  std::optional<std::vector<std::string>> swaps;
};

Memory readmemory(const std::string& root);

}  // namespace reports
