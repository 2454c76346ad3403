#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "commands.h"
#include "facts/hypervisor.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
#include "reports/getmac.h"
#include "reports/ipconfig.h"
#include "reports/netstat.h"
#include "reports/reports.h"
#include "reports/systeminfo.h"

namespace reports {

namespace {

// What the reports of one run share, read on first use and kept for the
// rest of the run: the links and addresses that systeminfo, ipconfig and
// getmac all show, and the environment and the clock. The reports follow
// each other within milliseconds, so they show the kernel's state of one
// moment, and the links are dumped once instead of three times.
struct Shared {
  std::optional<facts::Environment> environment;
  std::optional<std::vector<facts::Link>> links;
  std::optional<std::vector<facts::Address>> addresses;
};

Shared shared;

// The one place where the reports read the process's environment and the
// clock.
const facts::Environment& environment() {
  if (!shared.environment) {
    facts::Environment read;
    read.tz = std::getenv("TZ");
    read.tzdir = std::getenv("TZDIR");
    read.localdomain = std::getenv("LOCALDOMAIN");
    read.now = std::time(nullptr);
    shared.environment = read;
  }
  return *shared.environment;
}

const std::vector<facts::Link>& links() {
  if (!shared.links) shared.links = facts::readlinks();
  return *shared.links;
}

const std::vector<facts::Address>& addresses() {
  if (!shared.addresses) shared.addresses = facts::readaddresses();
  return *shared.addresses;
}

}  // namespace

bool run(const std::string& commandline, std::ostream& out) {
  const std::string root;  // The live system.
  if (commandline == commands::systeminfo) {
    SystemInfo info = readsysteminfo(root, environment());
    utsname names{};
    if (uname(&names) == 0) addkernelnames(info, names);
    info.cards = assemblecards(links(), addresses(), root);
    info.hypervisor = facts::hypervisorname(facts::cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == commands::ipconfig) {
    printipconfig(readipconfig(links(), addresses(), root, environment().localdomain), out);
  } else if (commandline == commands::getmac) {
    printgetmac(physicaladdresses(links()), out);
  } else if (commandline == commands::netstat) {
    printnetstat(facts::readconnections, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace reports
