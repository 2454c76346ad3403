#include "reports/networkcards.h"

#include <sys/socket.h>

#include "facts/sysfs.h"

namespace reports {

std::vector<NetworkCard> assemblecards(const std::vector<facts::Link>& links,
                                       const std::vector<facts::Address>& addresses,
                                       const std::string& root) {
  std::vector<NetworkCard> cards;
  for (const facts::Link& link : links) {
    if (!facts::hassysfsentry(link, root, "device")) continue;
    const facts::Device device = facts::readdevice(link, root);
    NetworkCard card;
    card.description = device.driver;
    if (!device.name.empty())
      card.description += (card.description.empty() ? "" : ", ") + device.name;
    if (card.description.empty()) card.description = "unavailable";
    card.connection = link.name;
    card.connected = facts::isup(link);
    for (const int family : {AF_INET, AF_INET6}) {
      for (const facts::Address& address : addresses) {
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
