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
#include "reports/session.h"
#include "reports/systeminfo.h"

namespace reports {

namespace {

std::optional<std::tm> localtime(std::time_t moment) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return local;
}

}  // namespace

facts::Environment readenvironment() {
  facts::Environment read;
  read.tz = std::getenv("TZ");
  read.tzdir = std::getenv("TZDIR");
  read.localdomain = std::getenv("LOCALDOMAIN");
  read.localtime = localtime;
  if (const auto now = localtime(std::time(nullptr))) {
    read.utcoffset = now->tm_gmtoff;
    if (now->tm_zone != nullptr) read.zoneabbreviation = facts::Text(now->tm_zone);
  }
  return read;
}

Session::Session(const facts::Environment& environment)
    : Session(
          environment, [] { return facts::readlinks(); }, [] { return facts::readaddresses(); }) {}

bool run(Session& session, const std::string& commandline, std::ostream& out) {
  const std::string root;  // The live system.
  if (commandline == commands::systeminfo) {
    SystemInfo info = readsysteminfo(root, session.environment());
    utsname names{};
    if (uname(&names) == 0) addkernelnames(info, names);
    info.cards = assemblecards(session.links(), session.addresses(), root);
    info.hypervisor = facts::hypervisorname(facts::cpuidsignature(), root);
    printsysteminfo(info, out);
  } else if (commandline == commands::ipconfig) {
    printipconfig(
        readipconfig(session.links(), session.addresses(), root, session.environment().localdomain),
        out);
  } else if (commandline == commands::getmac) {
    printgetmac(physicaladdresses(session.links()), out);
  } else if (commandline == commands::netstat) {
    printnetstat(facts::readconnections, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace reports
