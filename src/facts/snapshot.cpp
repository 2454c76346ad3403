#include "facts/snapshot.h"

#include <algorithm>
#include <cstring>

#include "facts/ifioctl.h"
#include "facts/procnet.h"
#include "facts/procroutes.h"
#include "facts/proctcp.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
#include "facts/sysfs.h"

namespace facts {

namespace {

// Whether every name that a source tells is among the links; a source that
// cannot be read says nothing against them.
bool namesall(const std::vector<Link>& links, const Known<Text>& names) {
  if (!names) return true;
  return std::all_of(names->begin(), names->end(), [&](const Text& name) {
    return std::any_of(links.begin(), links.end(),
                       [&](const Link& link) { return link.name == name; });
  });
}

// sysfs's links where it is this namespace's, and all of them: each one
// the ioctls find by its name with its index and hardware address; every
// link that holds an IPv4 address among them; and, where
// /proc/self/net/dev can be read, the links it names, no more and no less.
// Where the ioctls are refused and dev cannot be read, nothing can tell
// whether they are this namespace's, and sysfs's links stand.
Known<Link> checkedsysfslinks(const Machine& machine, const Known<Text>& dev) {
  auto links = readsysfslinks(machine);
  if (!links) return links;
  if (dev && dev->size() != links->size()) return std::nullopt;
  if (!namesall(*links, dev) || !namesall(*links, ioctlnames(machine))) return std::nullopt;
  std::vector<Text> names;
  for (const Link& link : *links) names.push_back(link.name);
  const auto asked = ioctllinks(machine, names);
  if (!asked) return links;
  if (asked->size() != links->size()) return std::nullopt;
  for (size_t i = 0; i < links->size(); ++i) {
    const Link& ours = (*asked)[i];
    const Link& shown = (*links)[i];
    if (ours.index != shown.index || (!ours.address.empty() && ours.address != shown.address)) {
      return std::nullopt;
    }
  }
  return links;
}

// Every namespace has its loopback link: a source that tells of no link
// at all has not looked.
Known<Link> unlessempty(Known<Link> links) {
  if (links && links->empty()) return std::nullopt;
  return links;
}

Known<Link> readanylinks(const Machine& machine) {
  if (auto links = unlessempty(readlinks(machine))) return links;
  const auto names = readlinknames(machine);
  if (names) {
    if (auto links = unlessempty(ioctllinks(machine, *names))) return links;
  }
  return unlessempty(checkedsysfslinks(machine, names));
}

}  // namespace

const Known<Link>& Snapshot::links() {
  if (links_) return *links_;
  Known<Link> links = readanylinks(machine_);
  if (links) marksysfs(machine_, &*links);
  return *(links_ = std::move(links));
}

const Addresses& Snapshot::addresses() {
  if (addresses_) return *addresses_;
  if (auto both = readaddresses(machine_)) return *(addresses_ = bothfamilies(std::move(both)));
  Addresses addresses;
  if (auto ipv4 = ioctladdresses(machine_)) {
    addresses.ipv4 = true;
    addresses.list = std::move(*ipv4);
  }
  if (const auto ipv6 = readifinet6(machine_)) {
    addresses.ipv6 = true;
    addresses.list.insert(addresses.list.end(), ipv6->begin(), ipv6->end());
  }
  return *(addresses_ = std::move(addresses));
}

Routing Snapshot::routing() {
  const Known<Text>& servers = resolver().servers;
  const std::vector<Reach> asked = serverreaches(servers ? *servers : std::vector<Text>());
  std::vector<Reach> reaches = asked;
  Routing routing;
  routing.gateways = readroutes(machine_, &reaches);
  const Known<Link>& known = links();
  const std::vector<Link> nolinks;
  const std::vector<Link>& linklist = known ? *known : nolinks;
  if (!routing.gateways) {
    reaches = asked;
    routing.gateways = readprocroutes(machine_, linklist, &reaches);
  }
  Known<Reach> reached;
  if (routing.gateways) reached = std::move(reaches);
  if (servers) routing.servers = placeservers(*servers, reached, linklist, addresses().list);
  return routing;
}

const Resolver& Snapshot::resolver() {
  if (!resolver_) resolver_ = readresolver(machine_);
  return *resolver_;
}

Connections Snapshot::connections() {
  Connections table = gatherconnections(
      [this](int family, const ConnectionSink& sink) { return connections(family, sink); });
  // /proc's tables do not tell a link-local connection's link: the link
  // that holds its local address does.
  for (Row6& row : table.ipv6) {
    if (row.scope != 0 || !islinklocal(AF_INET6, row.key)) continue;
    for (const Address& address : addresses().list) {
      if (address.family == AF_INET6 && std::memcmp(address.bytes, row.key, 16) == 0) {
        row.scope = address.index;
        break;
      }
    }
  }
  return table;
}

bool Snapshot::connections(int family, const ConnectionSink& sink) {
  if (!diagrefused_) {
    bool handed = false;
    const Dumped how = machine_.diagdump(family, [&](std::string_view chunk) {
      decodesockdiag(chunk, [&](const Connection& connection) {
        handed = true;
        sink(connection);
      });
    });
    // An interrupted dump counts as read.
    if (how != Dumped::failed) return true;
    // Falling back now would hand the sink the same connections twice. diagrefused_ stays false,
    // so the next call tries sock_diag again.
    if (handed) return false;
    diagrefused_ = true;
  }
  return procconnections(machine_, family, sink);
}

}  // namespace facts
