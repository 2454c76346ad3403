// The decoders of the kernel's older network tables: /proc/net/dev,
// if_inet6, route and ipv6_route, each given the same bytes.
#include "facts/procnet.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "facts/procroutes.h"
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
  // Each route offered on its own line: the tables decoded whole give each
  // destination what they give it a line at a time, and a link of the
  // links, or none.
  const std::vector<facts::Link> links = {{1, facts::Text("lo"), 772, 0, ""},
                                          {2, facts::Text("eth0"), 1, 0, ""}};
  std::vector<facts::Reach> whole = destinations(data, size), parts = whole;
  facts::decoderoutereaches(table, links, &whole);
  facts::decodeipv6routereaches(table, links, &whole);
  for (std::string_view rest = table; !rest.empty();) {
    const size_t end = std::min(rest.find('\n'), rest.size() - 1) + 1;
    facts::decoderoutereaches(rest.substr(0, end), links, &parts);
    facts::decodeipv6routereaches(rest.substr(0, end), links, &parts);
    rest.remove_prefix(end);
  }
  for (size_t i = 0; i < whole.size(); ++i) {
    require(whole[i].index >= 0 && whole[i].index <= 2);
    require(whole[i].prefix >= -1 && whole[i].prefix <= (i == 0 ? 32 : 128));
    require(whole[i].index == parts[i].index && whole[i].prefix == parts[i].prefix);
  }
  // A destination that differs from one only past its route's prefix is
  // covered by that route too, and given one at least as long.
  std::vector<facts::Reach> again = neighbours(whole);
  facts::decoderoutereaches(table, links, &again);
  facts::decodeipv6routereaches(table, links, &again);
  for (size_t i = 0; i < again.size(); ++i) require(again[i].prefix >= whole[i].prefix);
  return 0;
}
