// The rtnetlink decoder of a dump of addresses.
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "facts/rtnetlink.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dump(reinterpret_cast<const char*>(data), size);
  std::vector<facts::Address> found;
  facts::decodeaddresses(dump, &found);
  // Each address of its family's length, from a message of its own.
  require(found.size() <= size / NLMSG_LENGTH(sizeof(ifaddrmsg)));
  for (const facts::Address& address : found) {
    require(isaddress(address));
    require(address.prefix >= 0 && address.prefix <= 255);
  }
  return 0;
}
