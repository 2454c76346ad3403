/*
 * Picks out the links that have a device in sysfs and builds a card for each from the driver, the
 * device's name, the link's state and its addresses. Sysfs decides which links count, while the
 * addresses are optional: without them the cards are still made and marked as lacking them.
 */
#include "reports/networkcards.h"

#include <sys/socket.h>

#include "facts/inettext.h"
#include "facts/rtnetlink.h"
#include "facts/sysfs.h"
#include "reports/linkgroups.h"

namespace reports {

std::optional<std::vector<NetworkCard>> assemblecards(const std::vector<facts::Link>& links,
                                                      const facts::Known<facts::Address>& addresses,
                                                      const std::string& root) {
  if (!facts::hassysfs(root)) return std::nullopt;
  // The addresses are grouped by link once there is a card to show them.
  std::optional<LinkGroups<facts::Address>> groups;
  std::vector<NetworkCard> cards;
  for (size_t place = 0; place < links.size(); ++place) {
    const facts::Link& link = links[place];
    // A virtual link has no device; sysfs need not be asked.
    if (link.isvirtual) continue;
    // One such link that sysfs doesn't describe voids the whole list, cards already built
    // included, so that a short list never passes for a full one.
    if (!facts::describes(link, root)) return std::nullopt;
    if (!facts::hassysfsentry(link, root, "device")) continue;
    const facts::Device device = facts::readdevice(link, root);
    std::string description = device.driver.bytes();
    if (!device.name.empty()) {
      description += (description.empty() ? "" : ", ") + device.name.bytes();
    }
    NetworkCard card;
    card.description = facts::Text(description.empty() ? "unavailable" : description);
    card.connection = link.name;
    card.connected = facts::isup(link);
    card.addressesknown = addresses.has_value();
    if (addresses && !groups) groups.emplace(LinkPlaces(links), *addresses);
    // Going through the group once per family puts IPv4 before IPv6, whatever order the addresses
    // came in.
    for (const int family : {AF_INET, AF_INET6}) {
      if (!groups) break;
      for (const facts::Address* address : groups->of(place)) {
        if (address->family == family) {
          card.addresses.push_back(facts::inettext(family, address->bytes));
        }
      }
    }
    cards.push_back(card);
  }
  return cards;
}

}  // namespace reports
