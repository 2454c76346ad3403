// Each adapter's physical address, as the Windows getmac tool shows them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "facts/links.h"

namespace reports {

struct PhysicalAddress {
  char address[18] = {};  // XX-XX-XX-XX-XX-XX
  facts::Text name;       // The adapter's.
  bool connected = false;
};

// The links with a six-byte, non-zero hardware address, in the kernel's order.
std::vector<PhysicalAddress> physicaladdresses(const std::vector<facts::Link>& links);

// The addresses, or one line that says they are unknown.
void printgetmac(const facts::Known<PhysicalAddress>& addresses, std::ostream& out);

}  // namespace reports
