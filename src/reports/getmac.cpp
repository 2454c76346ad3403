#include "reports/getmac.h"

#include <cstdio>
#include <iomanip>

#include "facts/rtnetlink.h"
#include "reports/visible.h"

namespace reports {

std::vector<PhysicalAddress> physicaladdresses(const std::vector<facts::Link>& links) {
  std::vector<PhysicalAddress> addresses;
  for (const facts::Link& link : links) {
    if (link.address.size() != 6 || link.address == std::string(6, '\0')) continue;
    const auto* byte = reinterpret_cast<const unsigned char*>(link.address.data());
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", byte[0], byte[1], byte[2],
                  byte[3], byte[4], byte[5]);
    addresses.push_back({text, link.name, facts::isup(link)});
  }
  return addresses;
}

void printgetmac(const facts::Known<PhysicalAddress>& addresses, std::ostream& out) {
  out << "\nPhysical Address    Transport Name\n"
      << "=================== ==========================================================\n";
  if (!addresses) {
    out << "Physical addresses: unavailable\n" << std::flush;
    return;
  }
  for (const PhysicalAddress& entry : *addresses) {
    // As on Windows, an adapter without a carrier is named by its state.
    out << std::left << std::setw(20) << entry.address
        << (entry.connected ? visible(entry.name) : "Media disconnected") << '\n';
  }
  if (addresses->empty()) out << "No physical addresses found.\n";
  out << std::flush;
}

}  // namespace reports
