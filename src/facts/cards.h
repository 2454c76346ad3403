// The network cards: the links backed by a device, with the driver that
// runs each one and how each got its IPv4 address, as the Windows
// systeminfo tool lists them.
#pragma once

#include <optional>
#include <vector>

#include "facts/leases.h"
#include "facts/links.h"
#include "facts/sysfs.h"
#include "facts/text.h"

namespace facts {

struct Card {
  // The driver, and the device's name where sysfs gives one; nothing where
  // it gives neither.
  std::optional<Device> device;
  Text connection;  // The link's name.
  bool connected = false;
  // The link's, as Windows lists them: IPv4's, then IPv6's link-local
  // ones, then its others.
  Addresses addresses;
  // DHCP leased its IPv4 address: yes where one has a lifetime, no where
  // each is permanent; nothing where the addresses' source tells no flags.
  std::optional<bool> dhcp;
  // The server that leased it, where a lease file of the link tells it.
  std::optional<IPv4> dhcpserver;
};

// Whether the card's addresses are anything to tell: some of them, or a
// family that cannot be told. A card of both families known and no
// address has none.
inline bool hasaddresses(const Card& card) {
  return !card.addresses.list.empty() || !card.addresses.ipv4 || !card.addresses.ipv6;
}

// sysfs tells which links have a device, as it marked them (marksysfs),
// or marks them here where it had not; without it, or where it is another
// namespace's, nothing tells, and there are no cards to count.
Known<Card> readcards(const Machine& machine, const std::vector<Link>& links,
                      const Addresses& addresses);

}  // namespace facts
