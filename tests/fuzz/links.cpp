// The rtnetlink decoder of a dump of links.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "facts/rtnetlink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<facts::Link> found;
  facts::decodelinks(std::string_view(reinterpret_cast<const char*>(data), size), &found);
  return 0;
}
