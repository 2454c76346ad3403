#include "reports/getmac.h"

#include <string>

#include "facts/inettext.h"
#include "reports/batches.h"
#include "reports/unknown.h"
#include "reports/visible.h"

namespace reports {

void printgetmac(const facts::Known<facts::Link>& links, std::ostream& out) {
  out << "\nPhysical Address    Transport Name\n"
      << "=================== ==========================================================\n";
  if (!links) {
    out << "Physical addresses: " << untold() << '\n' << std::flush;
    return;
  }
  std::string text;
  bool found = false;
  for (const facts::Link& link : *links) {
    if (!facts::hasphysicaladdress(link)) continue;
    found = true;
    facts::appendhardware(text, link.address, '-', true);
    text += "   ";
    // As on Windows, an adapter without a carrier is named by its state.
    text += facts::isup(link) ? visible(link.name) : "Media disconnected";
    text += '\n';
    writebatch(text, out);
  }
  if (!found) text += "No physical addresses found.\n";
  out << text << std::flush;
}

}  // namespace reports
