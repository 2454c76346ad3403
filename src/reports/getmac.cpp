#include "getmac.h"

#include <cctype>
#include <iomanip>

#include "files.h"

namespace reports {

namespace {

// "aa:bb:..." as "AA-BB-...", or "" when it is not six bytes or all zero.
std::string windowsform(const std::string& address) {
  if (address.size() != 17) return "";
  std::string out;
  bool zero = true;
  for (size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (i % 3 == 2) {
      if (c != ':') return "";
      out += '-';
    } else {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
      zero = zero && c == '0';
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return zero ? "" : out;
}

}  // namespace

std::vector<PhysicalAddress> readphysicaladdresses(const std::string& root) {
  std::vector<PhysicalAddress> addresses;
  for (const std::string& name : listdirectory(root, "/sys/class/net")) {
    const auto text = readtext(root, "/sys/class/net/" + name + "/address");
    if (!text) continue;
    const std::string address = windowsform(trim(*text));
    if (!address.empty()) addresses.push_back({address, name});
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
