// The three walks whose calls walks.sh counts, each a machine that holds
// just what the walk carries, and the one report that shows it, recorded
// while it runs. The walk starts where the machine answers: the tests'
// machine is not recorded, but for the live machine's reads of its tree.
//   link        one Ethernet link from the links dump to its ipconfig lines
//               (walks.sh counts the links' read and the report's writing)
//   connection  one connection from sock_diag's dump to its netstat line
//   unknown     total memory, /proc/meminfo refused and sysinfo(2)
//               failing, to systeminfo's "unavailable" (the memory's read
//               and the report's writing)
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "commands.h"
#include "diag_messages.h"
#include "facts/snapshot.h"
#include "netlink_messages.h"
#include "reports/reports.h"
#include "test_machine.h"

extern "C" void walks_record(int recording);
extern "C" void walks_write(const char* path);

namespace {

std::string ethernetlink() {
  ifinfomsg link{};
  link.ifi_type = ARPHRD_ETHER;
  link.ifi_index = 2;
  link.ifi_flags = IFF_UP | IFF_RUNNING;
  const unsigned char mac[] = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
  std::string dump = message(RTM_NEWLINK, link,
                             {{IFLA_IFNAME, std::string("eth0", 5)},
                              {IFLA_ADDRESS, std::string(reinterpret_cast<const char*>(mac), 6)},
                              {IFLA_MTU, bytesof(1500u)}});
  return dump;
}

void record(TestMachine& machine, const char* commandline, const char* trace) {
  facts::Snapshot snapshot(machine);
  std::ostringstream out;
  walks_record(1);
  reports::run(snapshot, commandline, out);
  walks_record(0);
  walks_write(trace);
  std::fputs(out.str().c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: walks link|connection|unknown FIXTURES TRACE\n", stderr);
    return 2;
  }
  const std::string walk = argv[1], typical = std::string(argv[2]) + "/typical";
  TestMachine machine(typical);
  if (walk == "link") {
    machine.absent = {"/etc", "/run", "/proc"};
    const std::string links = ethernetlink();
    machine.kernel.routingdump = [links](facts::Dump what, const auto& chunk) {
      if (what == facts::Dump::links) chunk(links);
      return facts::Dumped::whole;
    };
    record(machine, commands::ipconfig, argv[3]);
  } else if (walk == "connection") {
    machine.absent = {"/etc", "/run", "/proc"};
    const std::string rows = diagmessage(AF_INET, 1, "10.1.0.2", 40000, "10.3.0.2", 443);
    machine.kernel.connectiondump = [rows](int, const auto& chunk) {
      chunk(rows);
      return facts::Dumped::whole;
    };
    record(machine, commands::netstat, argv[3]);
  } else if (walk == "unknown") {
    machine.refused = {"/proc/meminfo"};
    record(machine, commands::systeminfo, argv[3]);
  } else {
    return 2;
  }
  return 0;
}
