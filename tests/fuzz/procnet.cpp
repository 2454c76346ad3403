// The decoders of the kernel's older network tables: /proc/net/dev,
// if_inet6, route and ipv6_route, each given the same bytes.
#include "facts/procnet.h"

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "property.h"

namespace {

// A link's name as the kernel allows it, as the input holds it.
bool isname(std::string_view input, const facts::Text& name) {
  const std::string& bytes = name.bytes();
  return !bytes.empty() && bytes.size() < 16 &&
         bytes.find_first_of("/: \t\n\v\f\r") == std::string::npos && within(input, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  // At most one of each a line, each of the kind its table tells.
  std::vector<facts::Text> names;
  facts::decodedevnames(table, &names);
  require(names.size() <= lines(table));
  for (const facts::Text& name : names) require(isname(table, name));

  std::vector<facts::Address> addresses;
  facts::decodeifinet6(table, &addresses);
  require(addresses.size() <= lines(table));
  for (const facts::Address& address : addresses) {
    require(address.family == AF_INET6 && isaddress(address));
    require(address.index > 0 && address.prefix >= 0 && address.prefix <= 128);
  }

  std::vector<facts::NamedGateway> ipv4, ipv6;
  facts::decoderoute(table, &ipv4);
  facts::decodeipv6route(table, &ipv6);
  require(ipv4.size() <= lines(table) && ipv6.size() <= lines(table));
  static const unsigned char none[16] = {};
  for (const auto* family : {&ipv4, &ipv6}) {
    for (const auto& named : *family) {
      const facts::Gateway& gateway = named.gateway;
      require(isname(table, named.link) && isaddress(gateway));
      require(gateway.family == (family == &ipv4 ? AF_INET : AF_INET6));
      require(std::memcmp(gateway.bytes, none, gateway.family == AF_INET ? 4 : 16) != 0);
    }
  }
  return 0;
}
