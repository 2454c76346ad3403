#include "reports/getmac.h"

#include <cstring>
#include <utility>

#include "facts/inettext.h"
#include "facts/rtnetlink.h"
#include "reports/visible.h"

namespace reports {

std::vector<PhysicalAddress> physicaladdresses(const std::vector<facts::Link>& links) {
  std::vector<PhysicalAddress> addresses;
  addresses.reserve(links.size());
  for (const facts::Link& link : links) {
    if (link.address.size() != 6 || link.address.find_first_not_of('\0') == std::string::npos) {
      continue;
    }
    PhysicalAddress entry;
    facts::writehardware(link.address, '-', true, entry.address);
    entry.name = link.name;
    entry.connected = facts::isup(link);
    addresses.push_back(std::move(entry));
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
  // The lines go out in pieces of about 64 KiB, as ipconfig's adapters do.
  std::string text;
  for (const PhysicalAddress& entry : *addresses) {
    // As on Windows, an adapter without a carrier is named by its state.
    text += entry.address;
    text.append(20 - std::strlen(entry.address), ' ');
    text += entry.connected ? visible(entry.name) : "Media disconnected";
    text += '\n';
    if (text.size() >= 65536) {
      out << text;
      text.clear();
    }
  }
  if (addresses->empty()) text += "No physical addresses found.\n";
  out << text << std::flush;
}

}  // namespace reports
