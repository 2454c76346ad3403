// Records the netlink dumps that the reports decode, for the decoders' tests:
//
//   unshare -n sh -c 'tests/live/netns.sh && record_netlink DIRECTORY'
//
// writes links, addresses, routes and tcp (the IPv4 then the IPv6 sock_diag
// dump, with a few loopback connections held open meanwhile) into DIRECTORY.
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>

#include "facts/live/livemachine.h"
#include "loopback.h"

namespace {

using facts::Bytes;

bool record(const std::string& path, const std::function<bool(const Bytes&)>& dump) {
  std::ofstream out(path, std::ios::binary);
  const bool ok = dump([&](std::string_view chunk) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  });
  return ok && out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: record_netlink DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1];
  // IPv4 to IPv4, IPv4 to a dual-stack listener (mapped addresses on the
  // accepting side), IPv6 to IPv6, and one the client has closed.
  Loopback v4, v6;
  LoopbackConnection closed;
  if (!v4.listen(false) || !v6.listen(true) || !v4.connect(false, nullptr) ||
      !v6.connect(false, nullptr) || !v6.connect(true, nullptr) || !v4.connect(false, &closed)) {
    std::cerr << "record_netlink: no loopback connections\n";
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
                [&](const Bytes& chunk) {
                  return machine.rtdump(kinds[i], chunk) == facts::Dumped::whole;
                }) &&
         ok;
  }
  ok = record(directory + "/tcp",
              [&](const Bytes& chunk) {
                return machine.diagdump(AF_INET, chunk) != facts::Dumped::failed &&
                       machine.diagdump(AF_INET6, chunk) != facts::Dumped::failed;
              }) &&
       ok;
  if (!ok) std::cerr << "record_netlink: a dump failed\n";
  return ok ? 0 : 1;
}
