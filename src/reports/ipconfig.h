// Network adapters, their addresses and gateways, and the DNS servers, as the
// Windows ipconfig tool shows them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "facts/links.h"
#include "facts/resolver.h"

namespace reports {

struct Interface {
  facts::Text name;
  int index = 0;
  std::string kind;  // The Windows tool's word: Ethernet, Loopback, Tunnel, ...
  bool up = false;   // Up, with a carrier.
  std::vector<std::string> ipv6, temporary, linklocal;  // Link-local ones as fe80::1%index.
  std::vector<std::string> ipv4, masks;                 // Side by side.
  std::vector<std::string> gateways;
  // Whether the addresses and the gateways could be read at all.
  bool addressesknown = true, gatewaysknown = true;
};

struct IpConfig {
  std::optional<std::vector<Interface>> interfaces;  // Nothing when unknown.
  facts::Resolver resolver;
};

// Each link with its addresses and gateways, in the links' order. Whether a
// link is wireless only sysfs under root tells.
std::vector<Interface> assembleinterfaces(const std::vector<facts::Link>& links,
                                          const facts::Known<facts::Address>& addresses,
                                          const facts::Known<facts::Gateway>& gateways,
                                          const std::string& root);

// Everything for the links, addresses and gateways given, with resolv.conf
// under root and LOCALDOMAIN (null when unset) over its domain.
IpConfig readipconfig(const facts::Known<facts::Link>& links,
                      const facts::Known<facts::Address>& addresses,
                      const facts::Known<facts::Gateway>& gateways, const std::string& root,
                      const char* localdomain);

void printipconfig(const IpConfig& config, std::ostream& out);

}  // namespace reports
