#include <sys/utsname.h>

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
  if (commandline == "c:\\Windows\\System32\\systeminfo") {
    SystemInfo info = readsysteminfo(root);
    utsname names{};
    if (uname(&names) == 0) info.machine = facts::Text(names.machine);
    info.cards = assemblecards(facts::readlinks(), facts::readaddresses(), root);
    info.hypervisor = facts::hypervisorname(facts::cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == "c:\\Windows\\System32\\ipconfig") {
    printipconfig(readipconfig(root), out);
  } else if (commandline == "c:\\Windows\\System32\\getmac") {
    printgetmac(physicaladdresses(facts::readlinks()), out);
  } else if (commandline == "c:\\Windows\\System32\\netstat") {
    printnetstat(facts::readconnections, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace reports
