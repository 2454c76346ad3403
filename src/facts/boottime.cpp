#include "facts/boottime.h"

#include <limits>

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

std::optional<std::time_t> decodeboottime(std::string_view stat) {
  std::optional<std::time_t> boottime;
  for (const std::string_view line : splitlines(stat)) {
    // The other lines can be long: a count for each interrupt.
    if (line.rfind("btime", 0) != 0) continue;
    const std::vector<std::string_view> field = words(line);
    // The prefix test above also passes longer words that begin with btime, so the whole first
    // word is compared here.
    if (field.size() == 2 && field[0] == "btime") {
      const auto seconds = number(field[1]);
      // The range is checked before the cast, so the count is known to fit time_t.
      if (seconds && *seconds > 0 &&
          *seconds <= static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max())) {
        boottime = static_cast<std::time_t>(*seconds);
      }
    }
  }
  return boottime;
}

std::time_t bootsecond(const timespec& now, const timespec& sinceboot) {
  std::time_t seconds = now.tv_sec - sinceboot.tv_sec;
  if (now.tv_nsec < sinceboot.tv_nsec) --seconds;
  return seconds;
}

timespec midway(const timespec& before, const timespec& after) {
  const long long nanoseconds = (static_cast<long long>(after.tv_sec - before.tv_sec) * 1000000000 +
                                 (after.tv_nsec - before.tv_nsec)) /
                                2;
  timespec middle = before;
  if (nanoseconds <= 0) return middle;
  middle.tv_sec += static_cast<std::time_t>(nanoseconds / 1000000000);
  middle.tv_nsec += static_cast<long>(nanoseconds % 1000000000);
  if (middle.tv_nsec >= 1000000000) {
    middle.tv_nsec -= 1000000000;
    ++middle.tv_sec;
  }
  return middle;
}

std::optional<std::time_t> readboottime(const Machine& machine) {
  const auto text = readtext(machine, "/proc/stat");
  return text ? decodeboottime(*text) : std::nullopt;
}

}  // namespace facts
