#include "reports/getmac.h"

#include <iomanip>

#include "reports/visible.h"

namespace reports {

std::vector<PhysicalAddress> physicaladdresses(const std::vector<facts::Link>& links) {
  std::vector<PhysicalAddress> addresses;
  for (const facts::Link& link : links) {
    if (link.address.size() != 6 || link.address == std::string(6, '\0')) continue;
    std::string text;
    for (const char byte : link.address) {
      static const char digits[] = "0123456789ABCDEF";
      if (!text.empty()) text += '-';
      text += digits[static_cast<unsigned char>(byte) >> 4];
      text += digits[static_cast<unsigned char>(byte) & 0xf];
    }
    addresses.push_back({text, link.name, facts::isup(link)});
  }
  return addresses;
}

void printgetmac(const std::vector<PhysicalAddress>& addresses, std::ostream& out) {
  out << "\nPhysical Address    Transport Name\n"
      << "=================== ==========================================================\n";
  for (const PhysicalAddress& entry : addresses) {
    // As on Windows, an adapter without a carrier is named by its state.
    out << std::left << std::setw(20) << entry.address
        << (entry.connected ? visible(entry.name) : "Media disconnected") << '\n';
  }
  if (addresses.empty()) out << "No physical addresses found.\n";
  out << std::flush;
}

}  // namespace reports
