// The network's reports at scale: links with addresses, and routes in
// another table than main, laid out in a network namespace of the bench's
// own, with the program timed beside ip and the floor.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "bench.h"

namespace {

// Writes a value into a file of /proc/sys.
void setting(const std::string& path, const char* value) { std::ofstream(path) << value; }

// Lays out the namespace: links in veth pairs, each with an IPv4 and an
// IPv6 address, the main table's two defaults, and routes in table 100.
// IPv6's own chatter, router solicitations and duplicate address
// detection, is off, so that the figures measure the run.
bool layout(int links, int routes) {
  for (const char* which : {"all", "default"}) {
    const std::string conf = std::string("/proc/sys/net/ipv6/conf/") + which + "/";
    setting(conf + "accept_dad", "0");
    setting(conf + "router_solicitations", "0");
    setting(conf + "accept_ra", "0");
  }
  const std::string path = "bench-network.txt";
  {
    std::ofstream batch(path);
    batch << "link set lo up\n";
    for (int pair = 0; pair < links / 2; ++pair) {
      batch << "link add a" << pair << " type veth peer name b" << pair << "\n";
    }
    char line[128];
    for (int k = 0; k < links; ++k) {
      const std::string name = (k % 2 == 0 ? "a" : "b") + std::to_string(k / 2);
      std::snprintf(line, sizeof line, "address add 10.%d.%d.1/24 dev %s\n", k / 256, k % 256,
                    name.c_str());
      batch << line;
      std::snprintf(line, sizeof line, "address add fd00:%x::1/64 dev %s nodad\n", k, name.c_str());
      batch << line << "link set " << name << " up\n";
    }
    batch << "route add default via 10.0.0.2 dev a0\nroute add ::/0 via fd00::2 dev a0\n";
    for (int r = 0; r < routes; ++r) {
      std::snprintf(line, sizeof line, "route add %d.%d.%d.0/24 via 10.0.0.2 dev a0 table 100\n",
                    20 + r / 65536, (r / 256) % 256, r % 256);
      batch << line;
    }
  }
  const bool ok = runto({"ip", "-batch", path}, "/dev/null").status == 0;
  std::remove(path.c_str());
  return ok;
}

// One row of the table, measured in a child of a network namespace of its
// own; the child writes the row.
std::string measured(int links, int routes, int runs) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    std::string row = "| " + std::to_string(links) + " | " + std::to_string(routes) + " | ";
    if (unshare(CLONE_NEWNET) != 0 || !layout(links, routes)) {
      row += "could not be laid out here |||||||||\n";
    } else {
      const std::vector<std::string> quiet = {"LD_PRELOAD=" NOSLEEP};
      std::vector<double> run, portable, floor, link, address, route, ratios, portableratios;
      for (int i = 0; i < runs; ++i) {
        usleep(20000);
        run.push_back(runto({QELINFO_NATIVE}, "/dev/null", quiet).seconds);
        usleep(20000);
        portable.push_back(runto({QELINFO_PORTABLE}, "/dev/null", quiet).seconds);
        usleep(20000);
        floor.push_back(runto({FLOOR, "rtnetlink"}, "/dev/null", quiet).seconds);
        ratios.push_back(run.back() / floor.back());
        portableratios.push_back(portable.back() / floor.back());
        link.push_back(runto({"ip", "-o", "link"}, "/dev/null").seconds);
        address.push_back(runto({"ip", "-o", "address"}, "/dev/null").seconds);
        route.push_back(runto({"ip", "route", "show", "default"}, "/dev/null").seconds);
      }
      runto({QELINFO_NATIVE}, "bench-network-report.txt", quiet);
      std::ifstream report("bench-network-report.txt");
      int adapters = 0;
      for (std::string line; std::getline(report, line);) {
        adapters += line.find(" adapter ") != std::string::npos;
      }
      std::remove("bench-network-report.txt");
      row += ms(median(run)) + " | " + ms(median(portable)) + " | " + ms(median(floor)) + " | " +
             ratio(median(ratios), 1) + " | " + ratio(median(portableratios), 1) + " | " +
             ms(median(link)) + " | " + ms(median(address)) + " | " + ms(median(route)) + " | " +
             std::to_string(adapters) + " of " + std::to_string(links + 1) + " |\n";
    }
    const bool written = write(ends[1], row.data(), row.size()) == static_cast<ssize_t>(row.size());
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  std::string row;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) row.append(buffer, got);
  close(ends[0]);
  waitpid(pid, nullptr, 0);
  return row;
}

}  // namespace

std::string networktable(int runs) {
  if (geteuid() != 0) return "Making a network namespace needs root: not measured.\n";
  std::string table =
      "| links | routes in table 100 | qelinfo run, pauses aside (ms) | portable (ms) | floor (ms) "
      "| qelinfo / floor | portable / floor | ip -o link (ms) | ip -o address (ms) | "
      "ip route show default (ms) | adapters listed |\n|---|---|---|---|---|---|---|---|---|---|"
      "---|\n";
  const struct {
    int links, routes;
  } scales[] = {{10, 0}, {1000, 0}, {4000, 0}, {10, 200000}, {2000, 200000}};
  for (const auto& scale : scales) {
    std::cerr << "network at " << scale.links << " links, " << scale.routes << " routes..."
              << std::endl;
    table += measured(scale.links, scale.routes, runs);
  }
  return table;
}
