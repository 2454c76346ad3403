#include "reports/getmac.h"

#include <iomanip>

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
    // As on Windows, an adapter without a carrier is named by its state.
    addresses.push_back({text, facts::isup(link) ? link.name : "Media disconnected"});
  }
  return addresses;
}

void printgetmac(const std::vector<PhysicalAddress>& addresses, std::ostream& out) {
  out << "\nPhysical Address    Transport Name\n"
      << "=================== ==========================================================\n";
  for (const PhysicalAddress& entry : addresses) {
    out << std::left << std::setw(20) << entry.address << entry.interface << '\n';
  }
  if (addresses.empty()) out << "No physical addresses found.\n";
  out << std::flush;
}

}  // namespace reports
