// Network adapters, their addresses and gateways, and the DNS servers, as the
// Windows ipconfig tool shows them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "facts/links.h"
#include "facts/resolver.h"

namespace reports {

struct IpConfig {
  // The links and their addresses as the sources told them, each nothing
  // where it could not be read. They are the caller's, and outlive this.
  const facts::Known<facts::Link>* links = nullptr;
  const facts::Known<facts::Address>* addresses = nullptr;
  facts::Known<facts::Gateway> gateways;
  std::vector<std::string_view> kinds;  // Each link's word: Ethernet, Loopback, Tunnel, ...
  facts::Resolver resolver;
};

// The links, their addresses and gateways, with resolv.conf under root and
// LOCALDOMAIN (null when unset) over its domain. Whether a link is wireless
// only sysfs under root tells.
IpConfig readipconfig(const facts::Known<facts::Link>& links,
                      const facts::Known<facts::Address>& addresses,
                      facts::Known<facts::Gateway> gateways, const std::string& root,
                      const char* localdomain);

// Each link with its addresses and gateways, in the links' order.
void printipconfig(const IpConfig& config, std::ostream& out);

}  // namespace reports
