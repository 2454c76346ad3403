#include <sys/utsname.h>

#include "getmac.h"
#include "hypervisor.h"
#include "ipconfig.h"
#include "netstat.h"
#include "reports.h"
#include "systeminfo.h"

namespace reports {

bool run(const std::string& commandline, std::ostream& out) {
  const std::string root;  // The live system.
  if (commandline == "c:\\Windows\\System32\\systeminfo") {
    SystemInfo info = readsysteminfo(root);
    utsname names{};
    if (uname(&names) == 0) info.machine = names.machine;
    info.cards = assemblecards(readlinks(), readaddresses(), root);
    info.hypervisor = hypervisorname(cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == "c:\\Windows\\System32\\ipconfig") {
    printipconfig(readipconfig(root), out);
  } else if (commandline == "c:\\Windows\\System32\\getmac") {
    printgetmac(physicaladdresses(readlinks()), out);
  } else if (commandline == "c:\\Windows\\System32\\netstat") {
    printnetstat(readconnections, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace reports
