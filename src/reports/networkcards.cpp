#include "networkcards.h"

#include <sys/socket.h>
#include <unistd.h>

#include "files.h"
#include "ipconfig.h"

namespace reports {

namespace {

std::string basename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string linktarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

}  // namespace

std::vector<NetworkCard> assemblecards(const std::vector<Link>& links,
                                       const std::vector<Address>& addresses,
                                       const std::string& root) {
  std::vector<NetworkCard> cards;
  for (const Link& link : links) {
    if (!hassysfsentry(link, root, "device")) continue;
    const std::string directory = "/sys/class/net/" + link.name;
    NetworkCard card;
    card.description = basename(linktarget(root + directory + "/device/driver"));
    // USB devices name themselves; firmware may label a built-in one.
    for (const char* name : {"/device/product", "/device/label"}) {
      const auto text = readtext(root, directory + name);
      if (text && !trim(*text).empty()) {
        card.description += (card.description.empty() ? "" : ", ") + trim(*text);
        break;
      }
    }
    if (card.description.empty()) card.description = "unavailable";
    card.connection = link.name;
    card.connected = isup(link);
    for (const int family : {AF_INET, AF_INET6}) {
      for (const Address& address : addresses) {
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
