// The kernel's routing tables through routing netlink: the requests, and
// each whole dump through its decoder (rtnetlink.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "facts/bytesink.h"
#include "facts/known.h"
#include "facts/links.h"
#include "facts/machine.h"
#include "facts/netlink.h"
#include "facts/reach.h"

namespace facts {

// The routing netlink dumps the facts are taken from.
enum class Dump { links, addresses, routes };

// The request of one dump, for a recording of the same bytes: links and
// addresses of every family; the routes of one family's main table, which
// the kernel filters where it checks requests strictly.
std::string routingrequest(Dump what, int family);

// The dump asked of the machine: the routes of IPv4's main table, then
// IPv6's.
Dumped routingdump(const Machine& machine, Dump what, const ByteSink& chunk);

// The dumps' entries; nothing when netlink cannot be had or a dump fails,
// which is not the same as a dump of no entries. A dump that a change cut
// across is taken again, three times at most; then its last answer stands.
Known<Link> readlinks(const Machine& machine);
Known<Address> readaddresses(const Machine& machine);
// The default routes' gateways, with each destination offered the routes
// of the same dump.
Known<Gateway> readroutes(const Machine& machine, std::vector<Reach>* reaches);

}  // namespace facts
