/*
 * Finds the boot moment in the text of /proc/stat: one function fetches the text through the
 * machine, the other parses it, and an unreadable file and a text without a usable btime line both
 * end as nothing.
 */
#include "facts/boottime.h"

#include <limits>

#include "facts/files.h"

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

std::optional<std::time_t> readboottime(const Machine& machine) {
  const auto text = readtext(machine, "/proc/stat");
  return text ? decodeboottime(*text) : std::nullopt;
}

}  // namespace facts
