/*
 * Decodes the bytes of routing netlink dumps into links, addresses, gateways and the best routes
 * to given destinations. eachentry walks the messages of one type, and each decoder gathers what
 * it needs from the attributes first and judges the entry after the last one, so it can reject an
 * entry for any of them. Decoders add to what they are given and can be called for one chunk after
 * another. uniquegateways compares the entries with each other, so it belongs after the last
 * chunk.
 */
#include "facts/rtnetlink.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>

#include "facts/inettext.h"
#include "facts/netlink.h"

namespace facts {

namespace {

// A router read from an attribute, of no family where it makes none.
struct Router {
  // The bytes point into the dump and are not owned, so a Router must not outlive the text it was
  // read from.
  int family = 0;
  const unsigned char* bytes = nullptr;
};

void addgateway(std::vector<Gateway>* gateways, int index, const Router& router) {
  if (router.family != 0) gateways->push_back(gatewayof(index, router.family, router.bytes));
}

// Each message of the type whose fixed header is whole, handed over with
// that header and its attributes.
template <typename Header, typename Body>
void eachentry(std::string_view dump, unsigned short type, const Body& body) {
  Messages walk(dump);
  while (const nlmsghdr* const message = walk.next()) {
    Header header{};
    // The length counts the netlink header too: a route message needs 16 bytes for that and 12 for
    // its rtmsg, so one under 28 is skipped before the copy could read past it.
    if (message->nlmsg_type != type || message->nlmsg_len < NLMSG_LENGTH(sizeof header)) continue;
    std::memcpy(&header, NLMSG_DATA(message), sizeof header);
    body(header, attributes(*message, sizeof header));
  }
}

// The fixed-size front of the bytes, zero where they are shorter.
template <typename T>
T front(std::string_view bytes) {
  T value{};
  // Copied rather than cast, as a payload in a string_view need not be aligned for T.
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

// An attribute that holds one number: of its exact size, or none, as libmnl
// validates it; a short one must not read as zero.
template <typename T>
std::optional<T> scalar(std::string_view payload) {
  // Callers tell a malformed attribute from an absent one by this: the absent one leaves their
  // default standing, while the malformed one empties it, and a route with such a table or link is
  // dropped.
  if (payload.size() != sizeof(T)) return std::nullopt;
  return front<T>(payload);
}

// The length of an address of the family: 4, 16, or 0 for another family.
size_t addresslength(int family) { return family == AF_INET ? 4 : family == AF_INET6 ? 16 : 0; }

// A router of the family in the bytes; none when they do not make one.
Router routerof(int family, std::string_view bytes) {
  const size_t size = addresslength(family);
  // The size must match exactly, so a 16-byte payload in an IPv4 route gives no router rather than
  // its first four bytes.
  if (size == 0 || bytes.size() != size) return {};
  return {family, reinterpret_cast<const unsigned char*>(bytes.data())};
}

// RTA_VIA: a next hop of another family, as for IPv4 through IPv6.
Router via(std::string_view payload) {
  if (payload.size() < sizeof(unsigned short)) return {};
  // The payload is a two-byte family in host order and then the address, 18 bytes in all for an
  // IPv6 router.
  const auto family = front<unsigned short>(payload);
  return routerof(family, payload.substr(sizeof family));
}

// One next hop of RTA_MULTIPATH: its header, then its own attributes.
void decodenexthops(int family, std::string_view bytes, std::vector<Gateway>* gateways) {
  while (bytes.size() >= sizeof(rtnexthop)) {
    const auto hop = front<rtnexthop>(bytes);
    // A length below the header's own could keep the loop from moving on, and one beyond the
    // remaining bytes would reach outside the attribute. Either ends the walk, with the hops found
    // so far kept.
    if (hop.rtnh_len < sizeof hop || hop.rtnh_len > bytes.size()) return;
    Router router;
    // The attributes start after the eight-byte header. A hop with one IPv4 gateway is 16 bytes
    // long: eight of header, then a four-byte attribute header and the address.
    eachattribute(bytes.substr(RTNH_LENGTH(0), hop.rtnh_len - RTNH_LENGTH(0)),
                  [&](unsigned short type, std::string_view payload) {
                    if (type == RTA_GATEWAY) router = routerof(family, payload);
                    if (type == RTA_VIA) router = via(payload);
                  });
    // A hop that names no router, only a link, adds nothing.
    addgateway(gateways, hop.rtnh_ifindex, router);
    const size_t step = RTNH_ALIGN(hop.rtnh_len);
    // Alignment can carry the step past the end when the last hop is not padded, and remove_prefix
    // must not be given more than there is.
    if (step >= bytes.size()) return;
    bytes.remove_prefix(step);
  }
}

}  // namespace

void decodelinks(std::string_view dump, std::vector<Link>* links) {
  eachentry<ifinfomsg>(dump, RTM_NEWLINK, [&](const ifinfomsg& header, std::string_view entry) {
    Link link;
    link.index = header.ifi_index;
    link.type = header.ifi_type;
    link.flags = header.ifi_flags;
    eachattribute(entry, [&](unsigned short type, std::string_view payload) {
      // The kernel's name ends in a NUL, which would otherwise become part of the text and spoil
      // comparisons by name.
      if (type == IFLA_IFNAME) link.name = Text(std::string(payload.substr(0, payload.find('\0'))));
      if (type == IFLA_ADDRESS) link.address = std::string(payload);
      // The kind is nested one level down, inside IFLA_LINKINFO. Its presence alone decides,
      // whatever kind it names, such as bridge or veth.
      if (type == IFLA_LINKINFO) {
        eachattribute(payload, [&](unsigned short info, std::string_view) {
          if (info == IFLA_INFO_KIND) link.isvirtual = true;
        });
      }
    });
    if (!link.name.empty()) links->push_back(std::move(link));
  });
}

void decodeaddresses(std::string_view dump, std::vector<Address>* addresses) {
  eachentry<ifaddrmsg>(dump, RTM_NEWADDR, [&](const ifaddrmsg& header, std::string_view entry) {
    const size_t size = addresslength(header.ifa_family);
    if (size == 0) return;
    Address address;
    address.index = static_cast<int>(header.ifa_index);
    address.family = header.ifa_family;
    address.prefix = header.ifa_prefixlen;
    address.flags = header.ifa_flags;
    std::string_view local, peer;
    eachattribute(entry, [&](unsigned short type, std::string_view payload) {
      if (type == IFA_LOCAL) local = payload;
      if (type == IFA_ADDRESS) peer = payload;
      // The header has room for eight flag bits only; IFA_FLAGS carries all 32 and replaces them.
      // One of the wrong size leaves the header's flags in place.
      if (type == IFA_FLAGS) address.flags = scalar<unsigned>(payload).value_or(address.flags);
    });
    // On a point-to-point link IFA_ADDRESS is the far end's; IFA_LOCAL, where
    // given, is always this machine's.
    const std::string_view bytes = local.size() == size ? local : peer;
    // Also drops an entry with neither attribute, or whose address does not fit its family.
    if (bytes.size() != size) return;
    std::memcpy(address.bytes, bytes.data(), size);
    addresses->push_back(address);
  });
}

void decodegateways(std::string_view dump, std::vector<Gateway>* gateways) {
  eachentry<rtmsg>(dump, RTM_NEWROUTE, [&](const rtmsg& header, std::string_view entry) {
    if (header.rtm_family != AF_INET && header.rtm_family != AF_INET6) return;
    // A destination length of 0 marks a default route; a source length other than 0 would limit it
    // to some senders.
    if (header.rtm_type != RTN_UNICAST || header.rtm_dst_len != 0 || header.rtm_src_len != 0) {
      return;
    }
    if ((header.rtm_flags & RTM_F_CLONED) != 0) return;
    // The header's table is one byte wide, so a table number above 255 is told only by RTA_TABLE,
    // which replaces it when present.
    std::optional<unsigned> table = header.rtm_table;
    // A route without RTA_OIF, as a multipath one is, keeps index 0 and goes on; only a malformed
    // RTA_OIF empties the index and drops the route.
    std::optional<int> index = 0;
    Router router;
    std::string_view multipath;
    eachattribute(entry, [&](unsigned short type, std::string_view payload) {
      if (type == RTA_TABLE) table = scalar<unsigned>(payload);
      if (type == RTA_OIF) index = scalar<int>(payload);
      if (type == RTA_GATEWAY) router = routerof(header.rtm_family, payload);
      if (type == RTA_VIA) router = via(payload);
      if (type == RTA_MULTIPATH) multipath = payload;
    });
    // An emptied table compares unequal to RT_TABLE_MAIN, so a malformed RTA_TABLE is refused here
    // as well.
    if (table != RT_TABLE_MAIN || !index) return;
    // The route's own router and those of its next hops are both added; where one kind is missing,
    // its call adds nothing.
    addgateway(gateways, *index, router);
    decodenexthops(header.rtm_family, multipath, gateways);
  });
}

void decodereaches(std::string_view dump, std::vector<Reach>* reaches) {
  if (reaches->empty()) return;
  eachentry<rtmsg>(dump, RTM_NEWROUTE, [&](const rtmsg& header, std::string_view entry) {
    const size_t size = addresslength(header.rtm_family);
    if (size == 0 || header.rtm_src_len != 0 || (header.rtm_flags & RTM_F_CLONED) != 0) return;
    const bool unicast = header.rtm_type == RTN_UNICAST;
    if (!unicast && header.rtm_type != RTN_BLACKHOLE && header.rtm_type != RTN_UNREACHABLE &&
        header.rtm_type != RTN_PROHIBIT) {
      return;
    }
    std::optional<unsigned> table = header.rtm_table;
    std::optional<int> index = 0;
    // A route without RTA_PRIORITY has metric 0, the most preferred.
    std::optional<unsigned> metric = 0u;
    unsigned char destination[16] = {};
    bool whole = header.rtm_dst_len == 0;
    eachattribute(entry, [&](unsigned short type, std::string_view payload) {
      if (type == RTA_TABLE) table = scalar<unsigned>(payload);
      if (type == RTA_OIF) index = scalar<int>(payload);
      if (type == RTA_PRIORITY) metric = scalar<unsigned>(payload);
      if (type == RTA_DST && payload.size() == size) {
        std::memcpy(destination, payload.data(), size);
        whole = true;
      }
      // A multipath route's first next hop, as the kernel's older table
      // writes it.
      if (type == RTA_MULTIPATH && index == 0 && payload.size() >= sizeof(rtnexthop)) {
        const auto hop = front<rtnexthop>(payload);
        if (hop.rtnh_len >= sizeof hop) index = hop.rtnh_ifindex;
      }
    });
    if (table != RT_TABLE_MAIN || !index || !metric || !whole) return;
    offerroute(reaches, header.rtm_family, destination, header.rtm_dst_len, *metric,
               unicast ? *index : 0);
  });
}

void uniquegateways(std::vector<Gateway>* gateways) {
  std::unordered_set<std::string> seen;
  seen.reserve(gateways->size());
  // The key joins link, family and address, so one router on two links counts as two, while two
  // default routes through the same router and link leave one. The set is captured by reference
  // because remove_if may copy the predicate, and the copies must share what has been seen.
  const auto again = [&seen](const Gateway& gateway) {
    std::string key(reinterpret_cast<const char*>(&gateway.index), sizeof gateway.index);
    key += static_cast<char>(gateway.family);
    key.append(reinterpret_cast<const char*>(gateway.bytes), sizeof gateway.bytes);
    return !seen.insert(key).second;
  };
  // The first of equal gateways stays, and the order of the rest is kept.
  gateways->erase(std::remove_if(gateways->begin(), gateways->end(), again), gateways->end());
}

}  // namespace facts
