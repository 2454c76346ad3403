// Which link the main routing table sends a destination out of, as the
// kernel's lookup (`ip route get`) decides it, for the few destinations a
// report places: the name servers. A machine's table may hold hundreds of
// thousands of routes, so each route is offered to the destinations as it
// is read, and none is kept.
#pragma once

#include <vector>

#include "facts/links.h"
#include "facts/text.h"

namespace facts {

struct Reach {
  int family = 0;                // AF_INET or AF_INET6.
  unsigned char bytes[16] = {};  // In network order; IPv4's in the first four.
  // The link of the best route offered so far: the longest prefix that
  // covers the destination, of those the lowest metric, of those the
  // first. 0 where none covers it, or where the best one sends nothing out
  // (unreachable, blackhole, prohibit).
  int index = 0;
  int prefix = -1;  // The best route's; -1 before any.
  unsigned metric = 0;
};

// A route of the main table, offered to each destination it covers.
void offerroute(std::vector<Reach>* reaches, int family, const unsigned char* destination,
                int prefix, unsigned metric, int index);

// A name server, with the link of its adapter: 0 where no route reaches it.
struct NameServer {
  Text text;
  int index = 0;
};

// The destinations of the name servers as the resolver writes them
// ("10.0.0.53", "fe80::1%eth0"), each address once.
std::vector<Reach> serverreaches(const std::vector<Text>& servers);

// Each server on its link: one at a loopback address or at one of the
// machine's own goes out of the loopback link, as the kernel's local table
// sends it; a link-local one with its link named (by name or index) goes
// out of that link; any other by the route it was offered. Nothing where
// a server needs the routes and they could not be read.
Known<NameServer> placeservers(const std::vector<Text>& servers, const Known<Reach>& reaches,
                               const std::vector<Link>& links,
                               const std::vector<Address>& addresses);

}  // namespace facts
