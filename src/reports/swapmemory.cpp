#include "swapmemory.h"

#include <cerrno>
#include <cstdlib>

#include "files.h"

namespace reports {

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

Memory readmemory(const std::string& root) {
  Memory memory;
  if (const auto text = readtext(root, "/proc/meminfo")) {
    for (const std::string& line : splitlines(*text)) {
      const std::vector<std::string> field = words(line);
      if (field.size() < 2) continue;
      if (field[0] == "MemTotal:") memory.totalkb = number(field[1]);
      if (field[0] == "MemAvailable:") memory.availablekb = number(field[1]);
      if (field[0] == "SwapTotal:") memory.swaptotalkb = number(field[1]);
      if (field[0] == "SwapFree:") memory.swapfreekb = number(field[1]);
    }
  }
  // Filename Type Size Used Priority, under a heading line.
  if (const auto text = readtext(root, "/proc/swaps")) {
    memory.swaps.emplace();
    const std::vector<std::string> lines = splitlines(*text);
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> field = words(lines[i]);
      if (field.size() >= 5) memory.swaps->push_back(unescaped(field[0]));
    }
  }
  return memory;
}

}  // namespace reports
