#include <net/if.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <new>

#include "commands.h"
#include "facts/hypervisor.h"
#include "facts/ifioctl.h"
#include "facts/procnet.h"
#include "facts/proctcp.h"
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

// The links by the names that /proc or sysfs gives, asked of the kernel
// one by one.
facts::Known<facts::Link> ioctllinks(const std::string& root) {
  const auto names = facts::readlinknames(root);
  if (!names) return std::nullopt;
  return facts::ioctllinks(*names);
}

// IPv4 addresses from the ioctls, IPv6 ones from /proc: both, or nothing.
facts::Known<facts::Address> olderaddresses(const std::string& root) {
  auto addresses = facts::ioctladdresses();
  const auto ipv6 = facts::readifinet6(root);
  if (!addresses || !ipv6) return std::nullopt;
  addresses->insert(addresses->end(), ipv6->begin(), ipv6->end());
  return addresses;
}

void systeminfo(Session& session, std::ostream& out) {
  const Sources& sources = session.sources();
  SystemInfo info = readsysteminfo(session.root(), session.environment());
  if (const auto names = sources.kernelnames ? sources.kernelnames() : std::nullopt) {
    addkernelnames(info, *names);
  }
  if (session.links()) {
    info.cards = assemblecards(*session.links(), session.addresses(), session.root());
  }
  const std::string signature = sources.processorsignature ? sources.processorsignature() : "";
  info.hypervisor = facts::hypervisorname(signature, session.root());
  printsysteminfo(info, out);
}

void ipconfig(Session& session, std::ostream& out) {
  printipconfig(
      readipconfig(session.links(), session.addresses(), session.sources().gateways.read(),
                   session.root(), session.environment().localdomain),
      out);
}

void getmac(Session& session, std::ostream& out) { printgetmac(session.links(), out); }

void netstat(Session& session, std::ostream& out) {
  printnetstat(
      [&session](int family, const facts::ConnectionSink& sink) {
        return session.connections(family, sink);
      },
      out);
}

// The report that stands behind each of the tools' command lines.
const struct {
  const char* commandline;
  void (*report)(Session& session, std::ostream& out);
} reports[] = {{commands::systeminfo, systeminfo},
               {commands::ipconfig, ipconfig},
               {commands::getmac, getmac},
               {commands::netstat, netstat}};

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

Sources livesources(const std::string& root) {
  Sources sources;
  sources.links = {[] { return facts::readlinks(); }, [root] { return ioctllinks(root); }};
  sources.addresses = {[] { return facts::readaddresses(); },
                       [root] { return olderaddresses(root); }};
  sources.gateways = {[] { return facts::readgateways(); },
                      [root] {
                        return facts::readprocgateways(root, [](const facts::Text& name) {
                          return static_cast<int>(if_nametoindex(name.bytes().c_str()));
                        });
                      }};
  sources.connections = facts::diagconnections;
  sources.connectionsfallback = [root](int family, const facts::ConnectionSink& sink) {
    return facts::procconnections(root, family, sink);
  };
  sources.kernelnames = []() -> std::optional<utsname> {
    utsname names{};
    if (uname(&names) != 0) return std::nullopt;
    return names;
  };
  sources.processorsignature = facts::cpuidsignature;
  return sources;
}

bool run(Session& session, const std::string& commandline, std::ostream& out) {
  for (const auto& entry : reports) {
    if (commandline != entry.commandline) continue;
    try {
      entry.report(session, out);
    } catch (const std::bad_alloc&) {
      // What was written stands; the run goes on to the next report.
      out << "\nThe rest of this report is unavailable: out of memory.\n" << std::flush;
    }
    return true;
  }
  return false;
}

}  // namespace reports
