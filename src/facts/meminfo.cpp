#include "facts/meminfo.h"

#include <climits>

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// A count of kB, or nothing when it is no number or too large to hold.
std::optional<long long> kilobytes(std::string_view text) {
  const auto value = number(text);
  // Checked before the cast, which would turn a larger value negative.
  if (!value || *value > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
  return static_cast<long long>(*value);
}

}  // namespace

Memory decodememinfo(std::string_view text) {
  const struct {
    std::string_view key;
    std::optional<long long> Memory::*count;
  } keys[] = {{"MemTotal:", &Memory::totalkb},
              {"MemAvailable:", &Memory::availablekb},
              {"SwapTotal:", &Memory::swaptotalkb},
              {"SwapFree:", &Memory::swapfreekb}};
  Memory memory;
  // A line at a time, its first two words, with nothing kept of the rest.
  while (!text.empty()) {
    std::string_view line = nextline(&text);
    const std::string_view key = nextword(&line);
    for (const auto& [name, count] : keys) {
      if (key != name) continue;
      const std::string_view value = nextword(&line);
      if (!value.empty()) memory.*count = kilobytes(value);
    }
  }
  return memory;
}

std::optional<Memory> readmeminfo(const Machine& machine) {
  const auto text = readtext(machine, "/proc/meminfo");
  if (!text) return std::nullopt;
  return decodememinfo(*text);
}

}  // namespace facts
