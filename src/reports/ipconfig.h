// Network adapters, their addresses and gateways, and the DNS servers, as the
// Windows ipconfig tool shows them.
#pragma once

#include <ostream>

#include "facts/links.h"
#include "facts/reach.h"
#include "facts/resolver.h"

namespace reports {

struct IpConfig {
  IpConfig(const facts::Known<facts::Link>& links, const facts::Addresses& addresses)
      : links(links), addresses(addresses) {}

  // The links and their addresses as the sources told them, each nothing
  // where it could not be read. They are the caller's, and outlive this.
  const facts::Known<facts::Link>& links;
  const facts::Addresses& addresses;
  facts::Known<facts::Gateway> gateways;
  // Each on the link that reaches it; one that no route reaches stands on
  // no adapter.
  facts::Known<facts::NameServer> servers;
  facts::Resolver resolver;
};

// Each link with its addresses and gateways, in the links' order.
void printipconfig(const IpConfig& config, std::ostream& out);

}  // namespace reports
