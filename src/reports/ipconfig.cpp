#include "reports/ipconfig.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "facts/inettext.h"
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
// The text is as inet_ntop writes it, so the first group of such an
// address is fe80 to febf, four digits before its colon.
bool islinklocal(const std::string& address) {
  return address.size() > 4 && address[0] == 'f' && address[1] == 'e' && address[3] != ':' &&
         address[4] == ':' && std::string_view("89ab").find(address[2]) != std::string_view::npos;
}

std::string mask(int prefix) {
  const uint32_t bits = prefix <= 0 ? 0 : prefix >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
  const uint32_t network = htonl(bits);
  return facts::inettext(AF_INET, reinterpret_cast<const unsigned char*>(&network));
}

// "   Label . . . . : ", with the dots lined up as the Windows tool has them.
std::string label(const std::string& text) {
  std::string padded = text;
  while (padded.size() < 33) padded += padded.size() % 2 == 0 ? '.' : ' ';
  return "   " + padded + " : ";
}

// Each label once a report, not once an adapter. The Windows tool leaves two
// blanks before the suffix's dots.
struct Labels {
  std::string media = label("Media State"), suffix = label("Connection-specific DNS Suffix  "),
              ipv6 = label("IPv6 Address"), temporary = label("Temporary IPv6 Address"),
              linklocal = label("Link-local IPv6 Address"), ipv4 = label("IPv4 Address"),
              mask = label("Subnet Mask"), gateway = label("Default Gateway"),
              servers = label("DNS Servers");
};

// A labelled field of several values, one a line, lined up under the first.
void values(std::string& text, const std::string& label, const std::vector<std::string>& list) {
  text += label;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text.append(39, ' ');
    text += list[i];
    text += '\n';
  }
  if (list.empty()) text += '\n';
}

// A label and its value on a line of their own.
void line(std::string& text, const std::string& label, const std::string& value) {
  text += label;
  text += value;
  text += '\n';
}

}  // namespace

std::vector<Interface> assembleinterfaces(const std::vector<Link>& links,
                                          const Known<Address>& addresses,
                                          const Known<Gateway>& gateways, const std::string& root) {
  std::vector<Interface> interfaces(links.size());
  // Each link's addresses and gateways are found by its index once: a
  // machine of thousands of links must not search every address for each.
  std::unordered_map<int, Interface*> byindex;
  byindex.reserve(links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    Interface& interface = interfaces[i];
    interface.name = links[i].name;
    interface.index = links[i].index;
    interface.kind = kind(links[i], root);
    interface.up = facts::isup(links[i]);
    interface.addressesknown = addresses.has_value();
    interface.gatewaysknown = gateways.has_value();
    // A second link of the same index, which no kernel gives, gets none.
    byindex.emplace(links[i].index, &interface);
  }
  const auto interfaceof = [&byindex](int index) {
    const auto found = byindex.find(index);
    return found == byindex.end() ? nullptr : found->second;
  };
  const std::vector<Address> noaddresses;
  for (const Address& address : addresses ? *addresses : noaddresses) {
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
  const std::vector<Gateway> nogateways;
  for (const Gateway& gateway : gateways ? *gateways : nogateways) {
    Interface* const interface = interfaceof(gateway.index);
    if (interface == nullptr) continue;
    interface->gateways.push_back(gateway.address + (islinklocal(gateway.address)
                                                         ? "%" + std::to_string(gateway.index)
                                                         : ""));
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
  const Labels labels;
  const std::string domain = visible(config.resolver.domain);
  std::vector<std::string> servers;
  for (const facts::Text& server : config.resolver.servers) servers.push_back(visible(server));
  out << "\nLinux IP Configuration\n";
  if (!config.interfaces) out << "\nNetwork adapters: unavailable\n";
  // Each adapter is put together and written in one piece: a machine of
  // thousands of them pays for every write to the stream.
  std::string text;
  const std::vector<Interface> none;
  for (const Interface& interface : config.interfaces ? *config.interfaces : none) {
    text = '\n' + interface.kind + " adapter " + visible(interface.name) + ":\n\n";
    if (!interface.up) line(text, labels.media, "Media disconnected");
    line(text, labels.suffix, domain);
    if (!interface.addressesknown) {
      line(text, labels.ipv6, "unavailable");
      line(text, labels.ipv4, "unavailable");
    }
    for (const std::string& address : interface.ipv6) line(text, labels.ipv6, address);
    for (const std::string& address : interface.temporary) line(text, labels.temporary, address);
    for (const std::string& address : interface.linklocal) line(text, labels.linklocal, address);
    for (size_t i = 0; i < interface.ipv4.size(); ++i) {
      line(text, labels.ipv4, interface.ipv4[i]);
      line(text, labels.mask, interface.masks[i]);
    }
    if (interface.gatewaysknown) {
      values(text, labels.gateway, interface.gateways);
    } else {
      line(text, labels.gateway, "unavailable");
    }
    out << text;
  }
  text = "\n";
  values(text, labels.servers, servers);
  out << text << std::flush;
}

}  // namespace reports
