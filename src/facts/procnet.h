// The network's older tables under /proc/self/net, as ifconfig and route
// read them before netlink: they tell the same links, IPv6 addresses and
// default routes where netlink is refused. Each decoder takes the table's
// text and adds what it finds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/links.h"
#include "facts/machine.h"
#include "facts/reach.h"
#include "facts/text.h"

namespace facts {

// A default route's router, with its link by name, as the tables give it.
struct NamedGateway {
  Text link;
  Gateway gateway;  // Of no link yet.
};

// A link's name as the kernel allows it: 1 to 15 bytes, with no slash,
// colon or white space.
bool islinkname(std::string_view name);

// The link names of /proc/net/dev, past its two heading lines.
void decodedevnames(std::string_view table, std::vector<Text>* names);

// /proc/net/if_inet6: each IPv6 address with its link's index and prefix.
void decodeifinet6(std::string_view table, std::vector<Address>* addresses);

// /proc/net/route, the main table's IPv4 routes: the defaults that have a
// router. The kernel writes only the first next hop of a multipath route.
void decoderoute(std::string_view table, std::vector<NamedGateway>* gateways);

// /proc/net/ipv6_route: the IPv6 defaults that have a router, but for
// source-specific ones. It names no table.
void decodeipv6route(std::string_view table, std::vector<NamedGateway>* gateways);

// The same tables' routes, offered to each destination they cover, each on
// the link of its name; one on a link not among the links reaches none.
// Unreachable routes send nothing out, and routes cloned for one
// destination or specific to a source are not taken.
void decoderoutereaches(std::string_view table, const std::vector<Link>& links,
                        std::vector<Reach>* reaches);
void decodeipv6routereaches(std::string_view table, const std::vector<Link>& links,
                            std::vector<Reach>* reaches);

// The tables of the namespace the program runs in (/proc/self/net, which a
// /proc mounted with subset=pid still shows, where /proc/net is hidden);
// nothing when a table cannot be read. A kernel without IPv6 has no IPv6
// tables, and no IPv6 to tell of; IPv4's are always there.
// One table, by name, handed over a piece at a time; false when it cannot
// be read to its end.
bool readnettable(const Machine& machine, const std::string& name, const Bytes& pieces);
std::optional<std::vector<Text>> readlinknames(const Machine& machine);
std::optional<std::vector<Address>> readifinet6(const Machine& machine);
// The default routes' routers, each on the link of its name, each router
// once a link; one on a link not among the links is left out.
std::optional<std::vector<Gateway>> readprocgateways(const Machine& machine,
                                                     const std::vector<Link>& links);
// The gateways as readprocgateways reads them, with each destination
// offered the routes of the same tables.
std::optional<std::vector<Gateway>> readprocroutes(const Machine& machine,
                                                   const std::vector<Link>& links,
                                                   std::vector<Reach>* reaches);

}  // namespace facts
