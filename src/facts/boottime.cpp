#include "facts/boottime.h"

#include <cerrno>
#include <cstdlib>

#include "facts/files.h"

namespace facts {

std::optional<std::time_t> decodeboottime(std::string_view stat) {
  std::optional<std::time_t> boottime;
  for (const std::string& line : splitlines(stat)) {
    const std::vector<std::string> field = words(line);
    if (field.size() == 2 && field[0] == "btime") {
      char* end = nullptr;
      errno = 0;
      const long long seconds = std::strtoll(field[1].c_str(), &end, 10);
      if (*end == '\0' && seconds > 0 && errno != ERANGE) boottime = seconds;
    }
  }
  return boottime;
}

std::optional<std::time_t> readboottime(const std::string& root) {
  const auto text = readtext(root, "/proc/stat");
  return text ? decodeboottime(*text) : std::nullopt;
}

}  // namespace facts
