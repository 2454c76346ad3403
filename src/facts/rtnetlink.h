// The network's facts from the kernel's routing netlink: the links, their
// addresses, and the default routes of the main table. Each decoder takes the
// bytes of a dump, live or recorded, and adds what it finds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/known.h"
#include "facts/links.h"
#include "facts/machine.h"
#include "facts/netlink.h"
#include "facts/reach.h"

namespace facts {

void decodelinks(std::string_view dump, std::vector<Link>* links);
void decodeaddresses(std::string_view dump, std::vector<Address>* addresses);
// IPv4 and IPv6 default routes of the main table that have a router, each
// next hop of a multipath route on its own; source-specific routes are not
// the machine's gateways. A router may come more than once.
void decodegateways(std::string_view dump, std::vector<Gateway>* gateways);

// The main table's routes (unicast, or those that send nothing out),
// offered to each destination that they cover; source-specific routes are
// not taken.
void decodereaches(std::string_view dump, std::vector<Reach>* reaches);

// Leaves each router once a link, where it was first, as the same router at
// another metric is the same gateway.
void uniquegateways(std::vector<Gateway>* gateways);

// The request that each live dump sends, for a recording of the same bytes:
// links and addresses of every family; the routes of one family's main
// table, which the kernel filters where it checks requests strictly.
std::string rtrequest(Dump what, int family);

// The dumps' entries; nothing when netlink cannot be had or a dump fails,
// which is not the same as a dump of no entries. A dump that a change cut
// across is taken again, three times at most; then its last answer stands.
Known<Link> readlinks(const Machine& machine);
Known<Address> readaddresses(const Machine& machine);
Known<Gateway> readgateways(const Machine& machine);
// The gateways as readgateways reads them, with each destination offered
// the routes of the same dump.
Known<Gateway> readroutes(const Machine& machine, std::vector<Reach>* reaches);

}  // namespace facts
