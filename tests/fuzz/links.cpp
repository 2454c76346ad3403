// The rtnetlink decoder of a dump of links.
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "facts/rtnetlink.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dump(reinterpret_cast<const char*>(data), size);
  std::vector<facts::Link> found;
  facts::decodelinks(dump, &found);
  // Each link from a message of its own, with a name and a hardware address
  // that are bytes of the input, the name up to its terminator.
  require(found.size() <= size / NLMSG_LENGTH(sizeof(ifinfomsg)));
  for (const facts::Link& link : found) {
    require(!link.name.empty() && within(dump, link.name.bytes()));
    require(link.name.bytes().find('\0') == std::string::npos);
    require(within(dump, link.address));
  }
  return 0;
}
