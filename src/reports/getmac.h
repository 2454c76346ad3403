// Each interface's physical address, as the Windows getmac tool shows them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace reports {

struct PhysicalAddress {
  std::string address;  // XX-XX-XX-XX-XX-XX
  std::string interface;
};

// From /sys/class/net/*/address; interfaces without one are left out.
std::vector<PhysicalAddress> readphysicaladdresses(const std::string& root);

void printgetmac(const std::vector<PhysicalAddress>& addresses, std::ostream& out);

}  // namespace reports
