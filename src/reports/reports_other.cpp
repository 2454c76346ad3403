#include "commands.h"
#include "reports/reports.h"
#include "reports/session.h"

namespace reports {

// Nothing here reads the environment: every report is unavailable.
facts::Environment readenvironment() { return {}; }

// Nor the network.
Sources livesources(const std::string&) { return {}; }

bool run(Session&, const std::string& commandline, std::ostream& out) {
  for (const char* tool : commands::tools) {
    if (commandline == tool) {
      const std::string name = commandline.substr(commandline.rfind('\\') + 1);
      out << '\n' << name << " is not available on this system." << std::endl;
      return true;
    }
  }
  return false;
}

}  // namespace reports
