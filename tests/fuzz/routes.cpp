// The rtnetlink decoder of a dump of routes.
#include <linux/rtnetlink.h>

#include <algorithm>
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
  // Destinations from the input's own bytes. The route each is given is
  // the best of all the dump's: the same whether the dump comes whole or a
  // message at a time, as its chunks may come; and never more than its
  // family's length.
  std::vector<facts::Reach> whole = destinations(data, size), parts = whole;
  facts::decodereaches(dump, &whole);
  for (std::string_view rest = dump; rest.size() >= sizeof(nlmsghdr);) {
    nlmsghdr header;
    std::memcpy(&header, rest.data(), sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > rest.size()) break;
    const size_t step = std::min<size_t>(NLMSG_ALIGN(header.nlmsg_len), rest.size());
    facts::decodereaches(rest.substr(0, step), &parts);
    rest.remove_prefix(step);
  }
  for (size_t i = 0; i < whole.size(); ++i) {
    require(whole[i].prefix >= -1 && whole[i].prefix <= (i == 0 ? 32 : 128));
    require(whole[i].prefix >= 0 || whole[i].index == 0);
    require(whole[i].index == parts[i].index && whole[i].prefix == parts[i].prefix &&
            whole[i].metric == parts[i].metric);
  }
  // A destination that differs from one only past its route's prefix is
  // covered by that route too, and given one at least as long.
  std::vector<facts::Reach> again = neighbours(whole);
  facts::decodereaches(dump, &again);
  for (size_t i = 0; i < again.size(); ++i) require(again[i].prefix >= whole[i].prefix);
  return 0;
}
