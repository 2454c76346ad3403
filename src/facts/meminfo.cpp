#include "facts/meminfo.h"

#include <cerrno>
#include <cstdlib>

#include "facts/files.h"

namespace facts {

namespace {

// A count of kB, or nothing when it is no number or too large to hold.
std::optional<long long> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0 || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace

Memory decodememinfo(std::string_view text) {
  Memory memory;
  for (const std::string& line : splitlines(text)) {
    const std::vector<std::string> field = words(line);
    if (field.size() < 2) continue;
    if (field[0] == "MemTotal:") memory.totalkb = number(field[1]);
    if (field[0] == "MemAvailable:") memory.availablekb = number(field[1]);
    if (field[0] == "SwapTotal:") memory.swaptotalkb = number(field[1]);
    if (field[0] == "SwapFree:") memory.swapfreekb = number(field[1]);
  }
  return memory;
}

Memory readmeminfo(const std::string& root) {
  const auto text = readtext(root, "/proc/meminfo");
  return text ? decodememinfo(*text) : Memory{};
}

}  // namespace facts
