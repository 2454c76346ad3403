// The machine's network facts for one run's reports, each taken from its
// sources in order: the first that can tell it, or nothing where none can.
// The links, their addresses and the resolver, which several reports show,
// are kept from the first read, so that the reports show one moment of
// them and the links are read once, not three times; the routes and the
// connection table, which one report each shows, are read at each call and
// kept by the caller.
//
//   links        routing netlink; the interface ioctls over the names of
//                /proc/self/net/dev; /sys/class/net, checked against the
//                ioctls where they answer
//   addresses    routing netlink; the ioctls' IPv4 ones and
//                /proc/self/net/if_inet6's IPv6 ones, each family on its own
//   gateways     routing netlink; /proc/self/net/route and ipv6_route
//   connections  sock_diag; /proc/self/net/tcp and tcp6
//   resolver     /etc/resolv.conf, with LOCALDOMAIN
#pragma once

#include <optional>
#include <vector>

#include "facts/connection.h"
#include "facts/links.h"
#include "facts/machine.h"
#include "facts/reach.h"
#include "facts/resolver.h"

namespace facts {

// What one read of the routes tells: the default routes' gateways, and the
// name servers, each on the link that the main table sends it out of.
struct Routing {
  Known<Gateway> gateways;
  Known<NameServer> servers;
};

class Snapshot {
 public:
  explicit Snapshot(const Machine& machine) : machine_(machine) {}

  const Machine& machine() const { return machine_; }

  // Kept: read at the first call, and the same for the run's other calls.
  const Known<Link>& links();
  const Addresses& addresses();
  // The name servers and the domain: systeminfo's Domain and ipconfig's
  // suffix of one moment.
  const Resolver& resolver();

  // Read at each call, and handed over.
  Routing routing();
  Connections connections();

 private:
  // One family's connections, or both's (AF_UNSPEC), as a source of them.
  // sock_diag that fails before it hands any over is refused, and for the
  // rest of the run the /proc tables stand in, which have no table of both
  // families.
  bool connections(int family, const ConnectionSink& sink);

  const Machine& machine_;
  std::optional<Known<Link>> links_;
  std::optional<Addresses> addresses_;
  std::optional<Resolver> resolver_;
  bool diagrefused_ = false;
};

}  // namespace facts
