// Records the netlink dumps that the reports decode, for the decoders' tests,
// and the older /proc tables of the same connections:
//
//   unshare -n sh -c 'tests/live/netns.sh &&
//     record_netlink tests/fixtures/netlink tests/fixtures/namespace/proc/self/net'
//
// writes links, addresses, routes and tcp (the IPv4 then the IPv6 sock_diag
// dump, with a few connections held open meanwhile, each between two
// addresses of the namespace's, so that no end is the other's) into the
// first folder, and /proc/self/net's tcp and tcp6 into the second.
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>

#include "facts/live/livemachine.h"
#include "facts/routingreads.h"
#include "facts/sockdiag.h"
#include "loopback.h"

namespace {

using facts::ByteSink;

bool record(const std::string& path, const std::function<bool(const ByteSink&)>& dump) {
  std::ofstream out(path, std::ios::binary);
  const bool ok = dump([&](std::string_view chunk) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  });
  return ok && out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: record_netlink DIRECTORY PROCDIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1], procdirectory = argv[2];
  // IPv4 to IPv4, IPv4 to a dual-stack listener (mapped addresses on the
  // accepting side), IPv6 to IPv6, and one the client has closed; each
  // client on an address of its own, as the listeners are.
  Loopback v4, v6;
  LoopbackConnection closed;
  if (!v4.listenon("10.3.0.2") || !v6.listen(true) || !v4.connectbetween("10.1.0.2", "10.3.0.2") ||
      !v6.connectbetween("10.2.0.2", "10.3.0.2") ||
      !v6.connectbetween("2001:db8:1::2", "2001:db8:3::2") ||
      !v4.connectbetween("10.2.0.2", "10.3.0.2", &closed)) {
    std::cerr << "record_netlink: no connections between the namespace's addresses\n";
    return 1;
  }
  shutdown(closed.client, SHUT_WR);
  usleep(100000);
  bool ok = true;
  const facts::LiveMachine machine;
  const facts::Dump kinds[] = {facts::Dump::links, facts::Dump::addresses, facts::Dump::routes};
  const char* names[] = {"links", "addresses", "routes"};
  for (int i = 0; i < 3; ++i) {
    ok = record(directory + "/" + names[i],
                [&](const ByteSink& chunk) {
                  return facts::routingdump(machine, kinds[i], chunk) == facts::Dumped::whole;
                }) &&
         ok;
  }
  ok = record(directory + "/tcp",
              [&](const ByteSink& chunk) {
                return facts::connectiondump(machine, AF_INET, chunk) != facts::Dumped::failed &&
                       facts::connectiondump(machine, AF_INET6, chunk) != facts::Dumped::failed;
              }) &&
       ok;
  for (const char* table : {"tcp", "tcp6"}) {
    ok = record(procdirectory + "/" + table,
                [&](const ByteSink& chunk) {
                  return machine.readpieces(std::string("/proc/self/net/") + table,
                                            facts::unbounded, chunk);
                }) &&
         ok;
  }
  if (!ok) std::cerr << "record_netlink: a dump failed\n";
  return ok ? 0 : 1;
}
