#include "facts/routingreads.h"

#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>
#include <optional>

#include "facts/rtnetlink.h"

namespace facts {

std::string routingrequest(Dump what, int family) {
  // Each request is a header and the fixed part of its kind, zero but for
  // the family, which all three kinds hold in their first byte.
  static const unsigned short types[] = {RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE};
  static const size_t sizes[] = {sizeof(ifinfomsg), sizeof(ifaddrmsg), sizeof(rtmsg)};
  const auto kind = static_cast<size_t>(what);
  nlmsghdr header{};
  header.nlmsg_type = types[kind];
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header.nlmsg_seq = 1;
  std::string request(NLMSG_LENGTH(sizes[kind]), '\0');
  request[NLMSG_HDRLEN] = static_cast<char>(family);
  struct {
    nlattr header;
    unsigned value;
  } attribute{};
  if (what == Dump::links) {
    // A link's statistics are most of its message, and none is shown: as ip
    // does, ask for the links without them.
    attribute = {{sizeof attribute, IFLA_EXT_MASK}, RTEXT_FILTER_SKIP_STATS};
  } else if (what == Dump::routes) {
    // Only the main table's routes are shown: a router's full tables in
    // others (VRFs) would be dumped only to be dropped.
    request[NLMSG_HDRLEN + offsetof(rtmsg, rtm_table)] = static_cast<char>(RT_TABLE_MAIN);
    attribute = {{sizeof attribute, RTA_TABLE}, RT_TABLE_MAIN};
  }
  if (attribute.header.nla_len != 0) {
    request.append(reinterpret_cast<const char*>(&attribute), sizeof attribute);
  }
  header.nlmsg_len = static_cast<unsigned>(request.size());
  std::memcpy(&request[0], &header, sizeof header);
  return request;
}

Dumped routingdump(const Machine& machine, Dump what, const ByteSink& chunk) {
  std::vector<std::string> requests;
  if (what != Dump::routes) {
    requests.push_back(routingrequest(what, AF_UNSPEC));
  } else {
    for (const int family : {AF_INET, AF_INET6}) requests.push_back(routingrequest(what, family));
  }
  return machine.netlinkdump(NETLINK_ROUTE, what == Dump::routes, requests, chunk);
}

namespace {

// A whole dump through its decoder, taken again while a change cuts across
// it; nothing when netlink fails or memory runs out. Each try starts anew:
// what restart sets back, and the entries.
template <typename T, typename Decode, typename Restart>
Known<T> readentries(const Machine& machine, Dump what, const Decode& decode,
                     const Restart& restart) {
  return unlessoutofmemory([&]() -> Known<T> {
    std::vector<T> found;
    for (int tries = 1;; ++tries) {
      found.clear();
      restart();
      const Dumped how =
          routingdump(machine, what, [&](std::string_view chunk) { decode(chunk, &found); });
      if (how == Dumped::failed) return std::nullopt;
      if (how != Dumped::interrupted || tries == 3) return found;
    }
  });
}

template <typename T>
Known<T> readentries(const Machine& machine, Dump what,
                     void (*decode)(std::string_view, std::vector<T>*)) {
  return readentries<T>(machine, what, decode, [] {});
}

}  // namespace

Known<Link> readlinks(const Machine& machine) {
  return readentries(machine, Dump::links, decodelinks);
}

Known<Address> readaddresses(const Machine& machine) {
  return readentries(machine, Dump::addresses, decodeaddresses);
}

Known<Gateway> readroutes(const Machine& machine, std::vector<Reach>* reaches) {
  const std::vector<Reach> asked = *reaches;
  auto gateways = readentries<Gateway>(
      machine, Dump::routes,
      [&](std::string_view chunk, std::vector<Gateway>* found) {
        decodegateways(chunk, found);
        decodereaches(chunk, reaches);
      },
      [&] { *reaches = asked; });
  if (gateways) uniquegateways(&*gateways);
  return gateways;
}

}  // namespace facts
