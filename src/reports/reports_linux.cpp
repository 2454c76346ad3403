/*
 * Matches a command line against a table of four reports and runs the one behind it. Each adapter
 * takes what its printer needs out of the shared snapshot and passes it on with the output stream.
 * A report cut short by lack of memory still counts as run, so run() gives false only for a
 * command line that the table does not hold.
 */
#include <utility>

#include "commands.h"
#include "facts/known.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "reports/getmac.h"
#include "reports/ipconfig.h"
#include "reports/netstat.h"
#include "reports/reports.h"
#include "reports/systeminfo.h"
#include "reports/unknown.h"

namespace reports {

namespace {

void systeminfo(facts::Snapshot& snapshot, std::ostream& out) {
  printsysteminfo(facts::readsystem(snapshot), out);
}

void ipconfig(facts::Snapshot& snapshot, std::ostream& out) {
  IpConfig config(snapshot.links(), snapshot.addresses());
  // Held by value, so the moves below empty this local object and not the snapshot.
  facts::Routing routing = snapshot.routing();
  config.gateways = std::move(routing.gateways);
  config.servers = std::move(routing.servers);
  config.resolver = snapshot.resolver();
  printipconfig(config, out);
}

void getmac(facts::Snapshot& snapshot, std::ostream& out) { printgetmac(snapshot.links(), out); }

void netstat(facts::Snapshot& snapshot, std::ostream& out) {
  printnetstat(snapshot.connections(), out);
}

// The report that stands behind each of the tools' command lines.
const struct {
  const char* commandline;
  void (*report)(facts::Snapshot& snapshot, std::ostream& out);
} reports[] = {{commands::systeminfo, systeminfo},
               {commands::ipconfig, ipconfig},
               {commands::getmac, getmac},
               {commands::netstat, netstat}};

}  // namespace

bool run(facts::Snapshot& snapshot, const std::string& commandline, std::ostream& out) {
  for (const auto& entry : reports) {
    if (commandline != entry.commandline) continue;
    // What was written stands; the run goes on to the next report.
    if (!facts::unlessoutofmemory([&] {
          entry.report(snapshot, out);
          return true;
        })) {
      // The report may have stopped in the middle of a line, hence the newline in front.
      out << "\nThe rest of this report is " << untold() << ": out of memory.\n" << std::flush;
    }
    return true;
  }
  return false;
}

}  // namespace reports
