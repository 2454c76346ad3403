// The rtnetlink decoder of a dump of routes.
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "facts/rtnetlink.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dump(reinterpret_cast<const char*>(data), size);
  std::vector<facts::Gateway> found;
  facts::decodegateways(dump, &found);
  facts::uniquegateways(&found);
  // Each router an address of either family, each from an attribute of its
  // own, and none twice on the same link.
  require(found.size() <= size / NLA_HDRLEN);
  for (size_t i = 0; i < found.size(); ++i) {
    require(isaddress(found[i]));
    for (size_t j = 0; j < i; ++j) {
      require(found[j].index != found[i].index || found[j].family != found[i].family ||
              std::memcmp(found[j].bytes, found[i].bytes, 16) != 0);
    }
  }
  return 0;
}
