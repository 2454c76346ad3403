// The main routing table as the older tables under /proc/self/net tell it,
// as route reads them before netlink: the default routes' routers, and the
// routes that the name servers go by, where netlink is refused. Each
// decoder takes the table's text and adds what it finds.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "facts/known.h"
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

// The default routes' routers, each on the link of its name, each router
// once a link; one on a link not among the links is left out.
Known<Gateway> readprocgateways(const Machine& machine, const std::vector<Link>& links);
// The gateways as readprocgateways reads them, with each destination
// offered the routes of the same tables.
Known<Gateway> readprocroutes(const Machine& machine, const std::vector<Link>& links,
                              std::vector<Reach>* reaches);

}  // namespace facts
