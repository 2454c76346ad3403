#include "reports/reports.h"

namespace reports {

bool run(const std::string& commandline, std::ostream& out) {
  const char* const tools[] = {"systeminfo", "ipconfig", "getmac", "netstat"};
  for (const char* tool : tools) {
    if (commandline == std::string("c:\\Windows\\System32\\") + tool) {
      out << '\n' << tool << " is not available on this system." << std::endl;
      return true;
    }
  }
  return false;
}

}  // namespace reports
