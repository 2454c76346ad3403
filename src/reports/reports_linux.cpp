#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>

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

// The one place where the reports read the process's environment and the
// clock.
facts::Environment readenvironment() {
  facts::Environment environment;
  environment.tz = std::getenv("TZ");
  environment.tzdir = std::getenv("TZDIR");
  environment.localdomain = std::getenv("LOCALDOMAIN");
  environment.now = std::time(nullptr);
  return environment;
}

}  // namespace

bool run(const std::string& commandline, std::ostream& out) {
  const std::string root;  // The live system.
  const facts::Environment environment = readenvironment();
  if (commandline == commands::systeminfo) {
    SystemInfo info = readsysteminfo(root, environment);
    utsname names{};
    if (uname(&names) == 0) info.machine = facts::Text(names.machine);
    info.cards = assemblecards(facts::readlinks(), facts::readaddresses(), root);
    info.hypervisor = facts::hypervisorname(facts::cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == commands::ipconfig) {
    printipconfig(readipconfig(root, environment.localdomain), out);
  } else if (commandline == commands::getmac) {
    printgetmac(physicaladdresses(facts::readlinks()), out);
  } else if (commandline == commands::netstat) {
    printnetstat(facts::readconnections, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace reports
