#include "reports/getmac.h"

#include <algorithm>

#include "facts/inettext.h"
#include "facts/rtnetlink.h"
#include "reports/visible.h"

namespace reports {

std::vector<PhysicalAddress> physicaladdresses(const std::vector<facts::Link>& links) {
  std::vector<PhysicalAddress> addresses;
  for (const facts::Link& link : links) {
    if (link.address.size() != 6 || link.address == std::string(6, '\0')) continue;
    addresses.push_back(
        {facts::hardwaretext(link.address, '-', true), link.name, facts::isup(link)});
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
  std::string line;
  for (const PhysicalAddress& entry : *addresses) {
    // As on Windows, an adapter without a carrier is named by its state.
    line = entry.address;
    line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
    line += entry.connected ? visible(entry.name) : "Media disconnected";
    line += '\n';
    out << line;
  }
  if (addresses->empty()) out << "No physical addresses found.\n";
  out << std::flush;
}

}  // namespace reports
