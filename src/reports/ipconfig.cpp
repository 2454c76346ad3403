#include "ipconfig.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "files.h"

namespace reports {

namespace {

std::string addresstext(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address == nullptr) return "";
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

Interface& named(std::vector<Interface>& interfaces, const std::string& name) {
  for (Interface& interface : interfaces) {
    if (interface.name == name) return interface;
  }
  interfaces.push_back(Interface{});
  interfaces.back().name = name;
  return interfaces.back();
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

}  // namespace

std::vector<Interface> readinterfaces() {
  std::vector<Interface> interfaces;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return interfaces;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    Interface& interface = named(interfaces, entry->ifa_name);
    interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    interface.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
    if (entry->ifa_addr == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_INET) {
      interface.ipv4.push_back(addresstext(entry->ifa_addr));
      interface.masks.push_back(addresstext(entry->ifa_netmask));
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      interface.ipv6.push_back(addresstext(entry->ifa_addr));
    }
  }
  freeifaddrs(list);
  return interfaces;
}

std::vector<Gateway> readgateways(const std::string& root) {
  std::vector<Gateway> gateways;
  // Iface Destination Gateway Flags ... Mask ..., addresses in the kernel's
  // byte order.
  if (const auto text = readtext(root, "/proc/net/route")) {
    for (const std::string& line : splitlines(*text)) {
      const std::vector<std::string> field = words(line);
      if (field.size() < 8 || !ishex(field[1], 8) || !ishex(field[2], 8) || !ishex(field[7], 8)) {
        continue;
      }
      const unsigned long flags = std::strtoul(field[3].c_str(), nullptr, 16);
      const bool isdefault = field[1] == "00000000" && field[7] == "00000000";
      if (!isdefault || (flags & 0x2) == 0) continue;  // 0x2: the route has a gateway.
      in_addr address{};
      address.s_addr = static_cast<uint32_t>(std::strtoul(field[2].c_str(), nullptr, 16));
      char out[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, &address, out, sizeof out);
      gateways.push_back({field[0], out});
    }
  }
  // Destination, its prefix, source, its prefix, next hop, metric, counts,
  // flags, device; addresses as plain hex bytes.
  if (const auto text = readtext(root, "/proc/net/ipv6_route")) {
    for (const std::string& line : splitlines(*text)) {
      const std::vector<std::string> field = words(line);
      if (field.size() < 10 || !ishex(field[0], 32) || !ishex(field[4], 32)) continue;
      if (field[0] != std::string(32, '0') || field[1] != "00") continue;
      if (field[4] == std::string(32, '0')) continue;
      in6_addr address{};
      for (size_t i = 0; i < 16; ++i) {
        address.s6_addr[i] =
            static_cast<uint8_t>(std::strtoul(field[4].substr(2 * i, 2).c_str(), nullptr, 16));
      }
      char out[INET6_ADDRSTRLEN];
      inet_ntop(AF_INET6, &address, out, sizeof out);
      gateways.push_back({field[9], out});
    }
  }
  return gateways;
}

std::vector<std::string> readdnsservers(const std::string& root) {
  std::vector<std::string> servers;
  const auto text = readtext(root, "/etc/resolv.conf");
  if (!text) return servers;
  for (const std::string& line : splitlines(*text)) {
    const std::vector<std::string> field = words(line);
    if (field.size() >= 2 && field[0] == "nameserver") servers.push_back(field[1]);
  }
  return servers;
}

IpConfig readipconfig(const std::string& root) {
  IpConfig config{readinterfaces(), readdnsservers(root)};
  for (const Gateway& gateway : readgateways(root)) {
    named(config.interfaces, gateway.interface).gateways.push_back(gateway.address);
  }
  return config;
}

void printipconfig(const IpConfig& config, std::ostream& out) {
  out << "\nLinux IP Configuration\n";
  for (const Interface& interface : config.interfaces) {
    out << '\n'
        << (interface.loopback ? "Loopback adapter " : "Ethernet adapter ") << interface.name
        << ":\n\n";
    out << label("Media State") << (interface.up ? "Up" : "Media disconnected") << '\n';
    for (const std::string& address : interface.ipv6)
      out << label("IPv6 Address") << address << '\n';
    for (size_t i = 0; i < interface.ipv4.size(); ++i) {
      out << label("IPv4 Address") << interface.ipv4[i] << '\n';
      out << label("Subnet Mask") << interface.masks[i] << '\n';
    }
    values(out, "Default Gateway", interface.gateways);
  }
  out << '\n';
  values(out, "DNS Servers", config.dnsservers);
  out << std::flush;
}

}  // namespace reports
