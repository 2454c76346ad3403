// /proc/meminfo, held to a second reading of its input: each count that the
// decoder tells stands in the input in decimal, as the second word of a line
// whose first word is the count's own name. A count taken from another
// field's line, read in another base or cut short, breaks it.
#include "facts/meminfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "property.h"

namespace {

bool told(std::string_view input, const char* name, const std::optional<long long>& count) {
  if (!count) return true;
  std::istringstream lines{std::string(input)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    const size_t digits = std::min(second.find_first_not_of('0'), second.size() - 1);
    if (first == name && !second.empty() && second.substr(digits) == std::to_string(*count)) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const facts::Memory memory = facts::decodememinfo(input);
  require(told(input, "MemTotal:", memory.totalkb));
  require(told(input, "MemAvailable:", memory.availablekb));
  require(told(input, "SwapTotal:", memory.swaptotalkb));
  require(told(input, "SwapFree:", memory.swapfreekb));
  return 0;
}
