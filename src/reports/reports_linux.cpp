#include <sys/utsname.h>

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

bool run(const std::string& commandline, std::ostream& out) {
  const std::string root;  // The live system.
  if (commandline == commands::systeminfo) {
    SystemInfo info = readsysteminfo(root);
    utsname names{};
    if (uname(&names) == 0) info.machine = facts::Text(names.machine);
    info.cards = assemblecards(facts::readlinks(), facts::readaddresses(), root);
    info.hypervisor = facts::hypervisorname(facts::cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == commands::ipconfig) {
    printipconfig(readipconfig(root), out);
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
