// Every report of a run on the recorded namespace, with its sources broken
// as the input says: each netlink dump whole, refused or failing after some
// messages; each ioctl answered or refused; each older table and sysfs file
// whole, refused, cut, or not to be looked at; a link left out of sysfs's
// listing; and any answers of the machine, by their number, failing.
// Whatever breaks, each line shown is one that a run shows where every
// source answers, or one where netlink is refused and the older sources
// tell, or it says what is unavailable.
#include <net/if.h>
#include <sys/ioctl.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "commands.h"
#include "facts/snapshot.h"
#include "property.h"
#include "recorded_sources.h"
#include "reports/reports.h"
#include "runlines.h"

namespace {

// The input a byte at a time; 0 once it is used up.
struct Schedule {
  const uint8_t* data;
  size_t size;
  uint8_t next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

// A dump whole, refused, or failing after so many messages.
facts::Dumped brokendump(const std::string& dump, uint8_t how, uint8_t after,
                         const facts::ByteSink& chunk) {
  if (how % 3 == 0) {
    chunk(dump);
    return facts::Dumped::whole;
  }
  int left = how % 3 == 1 ? 0 : after % 8;
  facts::Messages walk(dump);
  while (const nlmsghdr* const message = walk.next()) {
    if (left-- > 0)
      chunk(std::string_view(reinterpret_cast<const char*>(message), message->nlmsg_len));
  }
  return facts::Dumped::failed;
}

std::string run(const TestMachine& machine) {
  facts::Snapshot snapshot(machine);
  std::ostringstream out;
  for (const char* tool : commands::tools) reports::run(snapshot, tool, out);
  return out.str();
}

TestMachine answering() {
  TestMachine machine(namespaceroot);
  answerrecorded(machine);
  return machine;
}

const char* const files[] = {"/proc/self/net/dev",      "/proc/self/net/if_inet6",
                             "/proc/self/net/route",    "/proc/self/net/ipv6_route",
                             "/proc/self/net/tcp",      "/proc/self/net/tcp6",
                             "/etc/resolv.conf",        "/sys/class/net/v0/ifindex",
                             "/sys/class/net/v1/flags", "/sys/class/net/v0/device",
                             "/sys/class/net",          "/proc/self/net"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<std::string> told = [] {
    std::set<std::string> lines = runlines(run(answering()));
    TestMachine older = answering();
    older.kernel.routingdump = nullptr;
    older.kernel.connectiondump = nullptr;
    for (const std::string& line : runlines(run(older))) lines.insert(line);
    return lines;
  }();
  Schedule schedule{data, size};
  TestMachine machine = answering();
  uint8_t dumps[3][2];
  for (auto& dump : dumps) dump[0] = schedule.next(), dump[1] = schedule.next();
  machine.kernel.routingdump = [dumps](facts::Dump what, const facts::ByteSink& chunk) {
    const uint8_t* how = dumps[static_cast<int>(what)];
    return brokendump(recordeddump(what), how[0], how[1], chunk);
  };
  const uint8_t diag[2] = {schedule.next(), schedule.next()};
  machine.kernel.connectiondump = [diag](int family, const facts::ByteSink& chunk) {
    std::string dump;
    recordeddiag(family, [&](std::string_view message) { dump.append(message); });
    return brokendump(dump, diag[0], diag[1], chunk);
  };
  Interfaces interfaces = recordedinterfaces();
  for (const unsigned long request :
       {SIOCGIFINDEX, SIOCGIFFLAGS, SIOCGIFHWADDR, SIOCGIFCONF, SIOCGIFNETMASK}) {
    const uint8_t how = schedule.next() % 3;
    if (how != 0)
      interfaces.refusals[{request, how == 1 ? "" : schedule.next() % 2 ? "v0" : "v1"}] = EPERM;
  }
  machine.kernel.ifioctl = interfaces;
  for (const char* file : files) {
    const uint8_t how = schedule.next() % 4;
    if (how == 1) machine.refused.insert(file);
    if (how == 2) machine.failsafter[file] = schedule.next();
    if (how == 3) machine.unknown.insert(file);
  }
  // A link left out of sysfs's listing can be seen only against another
  // source that names it: where it is left out, /proc/self/net/dev is
  // whole, and no answer fails by its number.
  const uint8_t listing = schedule.next() % 3;
  if (listing != 0) {
    machine.unlisted.insert(listing == 1 ? "/sys/class/net/v0" : "/sys/class/net/lo");
    for (const char* whole : {"/proc/self/net/dev", "/proc/self/net"}) {
      machine.refused.erase(whole);
      machine.failsafter.erase(whole);
      machine.unknown.erase(whole);
    }
  }
  for (uint8_t failing = listing == 0 ? schedule.next() % 4 : 0; failing > 0; --failing) {
    machine.failing.insert(schedule.next());
  }
  std::istringstream shown(run(machine));
  size_t adapters = 0, physical = 0;
  for (std::string line; std::getline(shown, line);) {
    require(told.count(unnumbered(line)) == 1 || line.find("unavailable") != std::string::npos);
    adapters += line.find(" adapter ") != std::string::npos;
    physical += line.size() > 20 && line[2] == '-' && line[17] == '-';
  }
  // The links are all of them or unknown: never a list cut short.
  require(adapters == 0 || adapters == 8);
  require(physical == 0 || physical == 6);
  return 0;
}
