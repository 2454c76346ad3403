// The network cards: the adapters backed by a device, with the driver that
// runs each one, as the Windows systeminfo tool lists them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "facts/links.h"
#include "facts/text.h"

namespace reports {

struct NetworkCard {
  facts::Text description;  // The driver, and the device's name where sysfs gives one.
  facts::Text connection;   // The adapter's name.
  bool connected = false;
  std::vector<std::string> addresses;  // IPv4, then IPv6.
  bool addressesknown = true;
};

// sysfs under root tells which links have a device; without it, or where it
// is another namespace's, nothing tells, and there are no cards to count.
std::optional<std::vector<NetworkCard>> assemblecards(const std::vector<facts::Link>& links,
                                                      const facts::Known<facts::Address>& addresses,
                                                      const std::string& root);

}  // namespace reports
