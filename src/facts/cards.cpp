#include "facts/cards.h"

#include <linux/if_addr.h>
#include <sys/socket.h>

#include "facts/linkgroups.h"
#include "facts/sysfs.h"

namespace facts {

Known<Card> readcards(const Machine& machine, const std::vector<Link>& links,
                      const Addresses& addresses) {
  if (!hassysfs(machine)) return std::nullopt;
  // The links as sysfs marked them, where they were not.
  std::vector<Link> marked = links;
  marksysfs(machine, &marked);
  // The addresses are grouped by link once there is a card to show them.
  std::optional<LinkGroups<Address>> groups;
  std::vector<Card> cards;
  for (size_t place = 0; place < marked.size(); ++place) {
    const Link& link = marked[place];
    // A virtual link has no device.
    if (link.isvirtual) continue;
    // A link's directory that is another's, or a device's entry that
    // cannot be looked at, leaves the count unknown: never a card left out.
    if (link.sysfs != SysfsEntry::own || !link.hasdevice) return std::nullopt;
    if (!*link.hasdevice) continue;
    const std::optional<Device>& device = link.device;
    Card card;
    if (device && (!device->driver.empty() || !device->name.empty())) card.device = device;
    card.connection = link.name;
    card.connected = isup(link);
    card.addresses.ipv4 = addresses.ipv4;
    card.addresses.ipv6 = addresses.ipv6;
    if (!groups) groups.emplace(LinkPlaces(marked), addresses.list);
    // As Windows lists them: IPv4's, then the link-local ones, then the rest.
    const auto rank = [](const Address& address) {
      return address.family == AF_INET ? 0 : islinklocal(address.family, address.bytes) ? 1 : 2;
    };
    for (const int wanted : {0, 1, 2}) {
      for (const Address* address : groups->of(place)) {
        if (rank(*address) == wanted) card.addresses.list.push_back(*address);
      }
    }
    if (addresses.ipv4 && addresses.ipv4flags) {
      std::vector<Address> leased;
      for (const Address& address : card.addresses.list) {
        if (address.family == AF_INET && (address.flags & IFA_F_PERMANENT) == 0) {
          leased.push_back(address);
        }
      }
      card.dhcp = !leased.empty();
      if (!leased.empty()) card.dhcpserver = readdhcpserver(machine, link, leased);
    }
    cards.push_back(card);
  }
  return cards;
}

}  // namespace facts
