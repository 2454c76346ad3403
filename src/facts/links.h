// The network's links, their addresses and gateways, as the kernel's routing
// netlink tells them (facts/rtnetlink.h), or its older tables and sysfs where
// it is refused (facts/procnet.h, facts/ifioctl.h, facts/sysfs.h).
#pragma once

#include <net/if.h>
#include <sys/socket.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "facts/known.h"
#include "facts/text.h"

namespace facts {

// Whether /sys/class/net's entry of a link's name is the link's: sysfs may
// be another namespace's, whose links share names with this one's.
enum class SysfsEntry { unasked, own, another, unknown };

// The device behind a link, as sysfs tells it.
struct Device {
  Text driver;  // The name of the driver that runs it.
  Text name;    // A USB device's product, or the firmware's label.
};

struct Link {
  int index = 0;
  Text name;
  unsigned short type = 0;  // ARPHRD_*
  unsigned flags = 0;       // IFF_*
  std::string address;      // The hardware address's raw bytes.
  // Made by a driver of virtual links (veth, bridge, tun, ...), which
  // netlink names; such a link has no device and is not wireless. Where
  // the source does not tell, false.
  bool isvirtual = false;
  // Its device is a wireless one, as sysfs tells; false where sysfs tells
  // nothing of it, and nothing where its entry of the wireless device is
  // there but cannot be looked at.
  std::optional<bool> wireless = false;
  SysfsEntry sysfs = SysfsEntry::unasked;
  // Whether a device stands behind it, as the sysfs directory of its name
  // tells, which is of this link only where that is its own (sysfs);
  // nothing where the entry cannot be looked at.
  std::optional<bool> hasdevice = false;
  // The device, where one stands behind it; nothing where a part of it is
  // there but cannot be read.
  std::optional<Device> device = std::nullopt;
};

// Up, and with a carrier.
inline bool isup(const Link& link) {
  return (link.flags & IFF_UP) != 0 && (link.flags & IFF_RUNNING) != 0;
}

// What a link is, in the words of the Windows tools' adapters.
// Unknown where whether it is wireless is.
enum class LinkKind { ethernet, wirelesslan, loopback, tunnel, ppp, unknown };

LinkKind kindof(const Link& link);

// A physical address, as getmac lists it: six bytes, not all zero.
bool hasphysicaladdress(const Link& link);

// An address is kept as its bytes, and written out only where a report
// shows it: a machine of thousands of links holds thousands of them.
struct Address {
  int index = 0;                 // Of the link that holds it.
  int family = 0;                // AF_INET or AF_INET6.
  unsigned char bytes[16] = {};  // In network order; IPv4's in the first four.
  int prefix = 0;
  unsigned flags = 0;  // IFA_F_*
};

// The links' addresses, each family known on its own: where netlink is
// refused, IPv4's come from the ioctls and IPv6's from /proc, and one may
// tell while the other cannot.
struct Addresses {
  std::vector<Address> list;  // Of the families known.
  bool ipv4 = false, ipv6 = false;
  // IPv4's flags tell which addresses are permanent and which have a
  // lifetime, as netlink's do; the ioctls' tell no flags.
  bool ipv4flags = false;

  bool knows(int family) const { return family == AF_INET ? ipv4 : family == AF_INET6 && ipv6; }
};

// The addresses of a source that tells both families with their flags, or
// neither.
inline Addresses bothfamilies(Known<Address> addresses) {
  Addresses both;
  both.ipv4 = both.ipv6 = both.ipv4flags = addresses.has_value();
  if (addresses) both.list = std::move(*addresses);
  return both;
}

// In fe80::/10, where an address needs its link's index to say which link
// it is on.
bool islinklocal(int family, const unsigned char* bytes);

// A temporary (privacy) IPv6 address, which the kernel makes and retires.
bool istemporary(const Address& address);

// The IPv4 mask of the prefix length, in network order.
void ipv4mask(int prefix, unsigned char* bytes);

// A next hop of a default route: on which link, through which router. The
// router's family may be another than the route's, as for IPv4 through an
// IPv6 router.
struct Gateway {
  int index = 0;
  int family = 0;                // AF_INET or AF_INET6.
  unsigned char bytes[16] = {};  // In network order; IPv4's in the first four.
};

// A gateway of the family from its bytes, as a table holds them.
inline Gateway gatewayof(int index, int family, const unsigned char* bytes) {
  Gateway gateway;
  gateway.index = index;
  gateway.family = family;
  std::memcpy(gateway.bytes, bytes, family == AF_INET ? 4 : 16);
  return gateway;
}

}  // namespace facts
