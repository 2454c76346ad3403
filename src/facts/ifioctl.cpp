#include "facts/ifioctl.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "facts/machine.h"

namespace facts {

namespace {

ifreq named(const std::string& name) {
  ifreq request{};
  std::memcpy(request.ifr_name, name.data(), std::min(name.size(), sizeof request.ifr_name - 1));
  return request;
}

// The length of a hardware address of the type; the ioctl tells none.
size_t hardwarelength(unsigned short type) {
  switch (type) {
    case ARPHRD_ETHER:
    case ARPHRD_IEEE802:
    case ARPHRD_LOOPBACK:
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return 6;
  }
  return 0;
}

int prefixof(const sockaddr& mask) {
  sockaddr_in in{};
  std::memcpy(&in, &mask, sizeof in);
  int prefix = 0;
  for (uint32_t bits = ntohl(in.sin_addr.s_addr); bits & 0x80000000u; bits <<= 1) ++prefix;
  return prefix;
}

}  // namespace

Known<Link> ioctllinks(const Machine& machine, const std::vector<Text>& names) {
  std::vector<Link> links;
  for (const Text& name : names) {
    if (name.bytes().size() >= IFNAMSIZ) continue;
    ifreq index = named(name.bytes()), flags = index, hardware = index;
    int error = machine.ifioctl(SIOCGIFINDEX, &index);
    if (error == 0) error = machine.ifioctl(SIOCGIFFLAGS, &flags);
    if (error == 0) error = machine.ifioctl(SIOCGIFHWADDR, &hardware);
    // A link gone between naming and asking is left out; any other answer
    // leaves the list unknown, not short.
    if (error == ENODEV) continue;
    if (error != 0) return std::nullopt;
    Link link;
    link.index = index.ifr_ifindex;
    link.name = name;
    link.type = hardware.ifr_hwaddr.sa_family;
    link.flags = static_cast<unsigned short>(flags.ifr_flags);
    link.address = std::string(hardware.ifr_hwaddr.sa_data, hardwarelength(link.type));
    links.push_back(link);
  }
  return links;
}

namespace {

// SIOCGIFCONF's entries, one an IPv4 address, each under its link's label.
Known<ifreq> ifconfentries(const Machine& machine) {
  // The kernel fills what fits; a full buffer may have left some out, so it
  // is asked again with twice the room, up to a bound that no namespace's
  // addresses come near (10 MiB).
  std::vector<ifreq> requests;
  ifconf list{};
  for (size_t room = 64;; room *= 2) {
    if (room > (1u << 18)) return std::nullopt;
    requests.assign(room, ifreq{});
    list.ifc_len = static_cast<int>(room * sizeof(ifreq));
    list.ifc_req = requests.data();
    if (machine.ifioctl(SIOCGIFCONF, &list) != 0) return std::nullopt;
    if (static_cast<size_t>(list.ifc_len) < room * sizeof(ifreq)) break;
  }
  requests.resize(static_cast<size_t>(list.ifc_len) / sizeof(ifreq));
  return requests;
}

}  // namespace

Known<Text> ioctlnames(const Machine& machine) {
  const auto entries = ifconfentries(machine);
  if (!entries) return std::nullopt;
  std::vector<Text> names;
  for (const ifreq& entry : *entries) {
    const std::string label(entry.ifr_name, strnlen(entry.ifr_name, IFNAMSIZ));
    names.emplace_back(label.substr(0, label.find(':')));
  }
  return names;
}

Known<Address> ioctladdresses(const Machine& machine) {
  const auto entries = ifconfentries(machine);
  if (!entries) return std::nullopt;
  std::vector<Address> addresses;
  for (const ifreq& entry : *entries) {
    if (entry.ifr_addr.sa_family != AF_INET) continue;
    // The kernel finds the link by the label's part before a colon, and
    // the mask by the label and the address, which the entry holds.
    ifreq index = entry, mask = entry;
    int error = machine.ifioctl(SIOCGIFINDEX, &index);
    if (error == 0) error = machine.ifioctl(SIOCGIFNETMASK, &mask);
    // The address or its link went since the list was made.
    if (error == ENODEV || error == EADDRNOTAVAIL) continue;
    if (error != 0) return std::nullopt;
    sockaddr_in local{};
    std::memcpy(&local, &entry.ifr_addr, sizeof local);
    Address address;
    address.index = index.ifr_ifindex;
    address.family = AF_INET;
    std::memcpy(address.bytes, &local.sin_addr, sizeof local.sin_addr);
    address.prefix = prefixof(mask.ifr_netmask);
    addresses.push_back(address);
  }
  return addresses;
}

}  // namespace facts
