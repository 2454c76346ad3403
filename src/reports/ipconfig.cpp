#include "reports/ipconfig.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstdint>
#include <unordered_map>

#include "facts/rtnetlink.h"
#include "facts/sysfs.h"
#include "reports/visible.h"

namespace reports {

using facts::Address;
using facts::Gateway;
using facts::Known;
using facts::Link;

namespace {

// ARPHRD_IP6GRE, which glibc's header leaves out.
const unsigned short arphrdip6gre = 823;

std::string kind(const Link& link, const std::string& root) {
  if (link.type == ARPHRD_LOOPBACK || (link.flags & IFF_LOOPBACK) != 0) return "Loopback";
  switch (link.type) {
    case ARPHRD_NONE:  // tun and WireGuard
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case arphrdip6gre:
      return "Tunnel";
    case ARPHRD_PPP:
      return "PPP";
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return "Wireless LAN";
  }
  return !link.isvirtual && facts::iswireless(link, root) ? "Wireless LAN" : "Ethernet";
}

// fe80::/10, which needs its link's index to say which link it is on.
bool islinklocal(const std::string& address) {
  in6_addr bytes{};
  return inet_pton(AF_INET6, address.c_str(), &bytes) == 1 && bytes.s6_addr[0] == 0xfe &&
         (bytes.s6_addr[1] & 0xc0) == 0x80;
}

std::string mask(int prefix) {
  const uint32_t bits = prefix <= 0 ? 0 : prefix >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
  in_addr address{htonl(bits)};
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &address, text, sizeof text);
}

// "   Label . . . . : ", with the dots lined up as the Windows tool has them.
std::string label(const std::string& text) {
  std::string padded = text;
  while (padded.size() < 33) padded += padded.size() % 2 == 0 ? '.' : ' ';
  return "   " + padded + " : ";
}

// A labelled field of several values, one a line, lined up under the first.
void values(std::ostream& out, const std::string& text, const std::vector<std::string>& list) {
  out << label(text);
  for (size_t i = 0; i < list.size(); ++i) {
    out << (i > 0 ? std::string(39, ' ') : "") << list[i] << '\n';
  }
  if (list.empty()) out << '\n';
}

template <typename T>
const std::vector<T>& orempty(const Known<T>& known) {
  static const std::vector<T> none;
  return known ? *known : none;
}

}  // namespace

std::vector<Interface> assembleinterfaces(const std::vector<Link>& links,
                                          const Known<Address>& addresses,
                                          const Known<Gateway>& gateways, const std::string& root) {
  // Each link's addresses and gateways, found by its index once: a machine
  // of thousands of links must not search every address for each.
  std::unordered_map<int, Interface> byindex;
  byindex.reserve(links.size());
  for (const Link& link : links) byindex.emplace(link.index, Interface());
  const auto interfaceof = [&byindex](int index) {
    const auto found = byindex.find(index);
    return found == byindex.end() ? nullptr : &found->second;
  };
  for (const Address& address : orempty(addresses)) {
    Interface* const interface = interfaceof(address.index);
    if (interface == nullptr) continue;
    if (address.family == AF_INET) {
      interface->ipv4.push_back(address.text);
      interface->masks.push_back(mask(address.prefix));
    } else if (islinklocal(address.text)) {
      interface->linklocal.push_back(address.text + "%" + std::to_string(address.index));
    } else if ((address.flags & IFA_F_TEMPORARY) != 0) {
      interface->temporary.push_back(address.text);
    } else {
      interface->ipv6.push_back(address.text);
    }
  }
  for (const Gateway& gateway : orempty(gateways)) {
    Interface* const interface = interfaceof(gateway.index);
    if (interface == nullptr) continue;
    interface->gateways.push_back(gateway.address + (islinklocal(gateway.address)
                                                         ? "%" + std::to_string(gateway.index)
                                                         : ""));
  }
  std::vector<Interface> interfaces;
  interfaces.reserve(links.size());
  for (const Link& link : links) {
    Interface& interface = byindex[link.index];
    interface.name = link.name;
    interface.index = link.index;
    interface.kind = kind(link, root);
    interface.up = facts::isup(link);
    interface.addressesknown = addresses.has_value();
    interface.gatewaysknown = gateways.has_value();
    interfaces.push_back(std::move(interface));
    // A second link of the same index, which no kernel gives, gets none.
    interface = Interface();
  }
  return interfaces;
}

IpConfig readipconfig(const Known<Link>& links, const Known<Address>& addresses,
                      const Known<Gateway>& gateways, const std::string& root,
                      const char* localdomain) {
  IpConfig config;
  if (links) config.interfaces = assembleinterfaces(*links, addresses, gateways, root);
  config.resolver = facts::readresolver(root, localdomain);
  return config;
}

void printipconfig(const IpConfig& config, std::ostream& out) {
  const std::string domain = visible(config.resolver.domain);
  std::vector<std::string> servers;
  for (const facts::Text& server : config.resolver.servers) servers.push_back(visible(server));
  out << "\nLinux IP Configuration\n";
  if (!config.interfaces) out << "\nNetwork adapters: unavailable\n";
  for (const Interface& interface : orempty(config.interfaces)) {
    out << '\n' << interface.kind << " adapter " << visible(interface.name) << ":\n\n";
    if (!interface.up) out << label("Media State") << "Media disconnected\n";
    // The Windows tool leaves two blanks before this label's dots.
    out << label("Connection-specific DNS Suffix  ") << domain << '\n';
    if (!interface.addressesknown) {
      out << label("IPv6 Address") << "unavailable\n" << label("IPv4 Address") << "unavailable\n";
    }
    for (const std::string& address : interface.ipv6) {
      out << label("IPv6 Address") << address << '\n';
    }
    for (const std::string& address : interface.temporary) {
      out << label("Temporary IPv6 Address") << address << '\n';
    }
    for (const std::string& address : interface.linklocal) {
      out << label("Link-local IPv6 Address") << address << '\n';
    }
    for (size_t i = 0; i < interface.ipv4.size(); ++i) {
      out << label("IPv4 Address") << interface.ipv4[i] << '\n';
      out << label("Subnet Mask") << interface.masks[i] << '\n';
    }
    if (interface.gatewaysknown) {
      values(out, "Default Gateway", interface.gateways);
    } else {
      out << label("Default Gateway") << "unavailable\n";
    }
  }
  out << '\n';
  values(out, "DNS Servers", servers);
  out << std::flush;
}

}  // namespace reports
