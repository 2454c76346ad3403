/*
 * Picks four counts out of the kernel's memory table by their labels; a label that never appears
 * leaves its count empty.
 */
#include "facts/meminfo.h"

#include <climits>

#include "facts/files.h"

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
  Memory memory;
  for (const std::string_view line : splitlines(text)) {
    const std::vector<std::string_view> field = words(line);
    // "MemTotal: 16384 kB" gives three words, the label with its colon and the count at field[1];
    // a line of one word has no field[1] to read.
    if (field.size() < 2) continue;
    if (field[0] == "MemTotal:") memory.totalkb = kilobytes(field[1]);
    if (field[0] == "MemAvailable:") memory.availablekb = kilobytes(field[1]);
    if (field[0] == "SwapTotal:") memory.swaptotalkb = kilobytes(field[1]);
    if (field[0] == "SwapFree:") memory.swapfreekb = kilobytes(field[1]);
  }
  return memory;
}

std::optional<Memory> readmeminfo(const Machine& machine) {
  const auto text = readtext(machine, "/proc/meminfo");
  if (!text) return std::nullopt;
  return decodememinfo(*text);
}

}  // namespace facts
