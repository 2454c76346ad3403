#include "reports/networkcards.h"

#include <sys/socket.h>

#include "facts/rtnetlink.h"
#include "facts/sysfs.h"

namespace reports {

std::optional<std::vector<NetworkCard>> assemblecards(const std::vector<facts::Link>& links,
                                                      const facts::Known<facts::Address>& addresses,
                                                      const std::string& root) {
  if (!facts::hassysfs(root)) return std::nullopt;
  std::vector<NetworkCard> cards;
  for (const facts::Link& link : links) {
    // A virtual link has no device; sysfs need not be asked.
    if (link.isvirtual) continue;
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
    for (const int family : {AF_INET, AF_INET6}) {
      if (!addresses) break;
      for (const facts::Address& address : *addresses) {
        if (address.index == link.index && address.family == family) {
          card.addresses.push_back(address.text);
        }
      }
    }
    cards.push_back(card);
  }
  return cards;
}

}  // namespace reports
