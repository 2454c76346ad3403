// Network interfaces, their addresses and gateways, and the DNS servers, as
// the Windows ipconfig tool shows them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace reports {

struct Interface {
  std::string name;
  bool loopback = false;
  bool up = false;
  std::vector<std::string> ipv4, masks;  // Side by side.
  std::vector<std::string> ipv6;
  std::vector<std::string> gateways;
};

struct Gateway {
  std::string interface;
  std::string address;
};

struct IpConfig {
  std::vector<Interface> interfaces;
  std::vector<std::string> dnsservers;
};

// The interfaces and their addresses, from the kernel.
std::vector<Interface> readinterfaces();

// Default routes from /proc/net/route and /proc/net/ipv6_route.
std::vector<Gateway> readgateways(const std::string& root);

// The name servers of /etc/resolv.conf.
std::vector<std::string> readdnsservers(const std::string& root);

// Everything, with each gateway placed on its interface.
IpConfig readipconfig(const std::string& root);

void printipconfig(const IpConfig& config, std::ostream& out);

}  // namespace reports
