// The network cards: the links backed by a device, with the driver that
// runs each one, as the Windows systeminfo tool lists them.
#pragma once

#include <optional>
#include <vector>

#include "facts/links.h"
#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

struct Card {
  // The driver, and the device's name where sysfs gives one; nothing where
  // it gives neither.
  std::optional<Text> description;
  Text connection;  // The link's name.
  bool connected = false;
  // The link's, as Windows lists them: IPv4's, then IPv6's link-local
  // ones, then its others.
  Addresses addresses;
};

// sysfs tells which links have a device; without it, or where it is
// another namespace's, nothing tells, and there are no cards to count.
Known<Card> readcards(const Machine& machine, const std::vector<Link>& links,
                      const Addresses& addresses);

}  // namespace facts
