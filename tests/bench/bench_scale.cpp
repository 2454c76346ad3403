// The connection table at scale: loopback connections held open, and the
// program timed beside ss, netstat and the floor while they are.
#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "bench.h"
#include "facts/live/livemachine.h"
#include "facts/sockdiag.h"
#include "loopback.h"

namespace {

size_t countlines(const std::string& path, const std::string& part) {
  std::ifstream in(path);
  size_t count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
  return count;
}

// Loopback connections held open by a child process, since a process may
// not hold descriptors enough for both ends of them all. The child closes
// them with a reset when the holder goes. Connections of one family share
// their two addresses; distinct ones go from 127.1.x.y to 127.2.x.y, each
// pair of its own, so that no two rows name the same foreign address.
enum class Peers { ipv4, ipv6, distinct };

struct Holder {
  Holder(Peers peers, int count, int first = 0) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(release[1]);
      Loopback loopback;
      bool ok = loopback.listen(peers != Peers::ipv4);
      for (int i = first; ok && i < first + count; ++i) {
        const std::string host = std::to_string(i / 250 + 1) + "." + std::to_string(i % 250 + 1);
        ok = peers == Peers::distinct ? loopback.connectbetween("127.1." + host, "127.2." + host)
                                      : loopback.connect(peers == Peers::ipv6, nullptr);
      }
      const char answer = ok ? 'y' : 'n';
      if (write(ready[1], &answer, 1) != 1) _exit(1);
      char wait;
      while (read(release[0], &wait, 1) < 0 && errno == EINTR) {
      }
      loopback.reset();
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    releaser = release[1];
    char answer = 'n';
    held = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~Holder() {
    if (releaser >= 0) close(releaser);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
  int releaser = -1;
  bool held = false;
};

// Holders made one after another: each one's child holds the releases of
// the ones before it, so they go last to first.
struct Holders : std::vector<std::unique_ptr<Holder>> {
  ~Holders() {
    while (!empty()) pop_back();
  }
};

}  // namespace

// The connection table at growing sizes: the whole run with its pauses left
// out, beside ss and netstat on the same table, and the two raw sources the
// report could read, timed in-process.
std::string connectiontable(int runs) {
  const std::vector<std::string> quiet = {"LD_PRELOAD=" NOSLEEP};
  std::ostringstream table;
  table
      << "| established connections | qelinfo run, pauses aside (ms) | ss -tan (ms) | "
         "netstat -tan (ms) | qelinfo / ss | qelinfo peak RSS (MiB) | rows listed | "
         "raw sock_diag dump (ms) | raw /proc read (ms) |\n|---|---|---|---|---|---|---|---|---|\n";
  for (const int count : {0, 1000, 10000}) {
    std::cerr << "connection table at " << count << "..." << std::endl;
    Holder v4(Peers::ipv4, count / 2), v6(Peers::ipv6, count - count / 2);
    if (!v4.held || !v6.held) {
      table << "| " << count << " | could not be held open here |||||||\n";
      continue;
    }
    std::vector<double> run, ss, netstat, diag, proc, peak;
    const facts::LiveMachine machine;
    for (int i = 0; i < runs; ++i) {
      const Ended finished = runto({QELINFO_NATIVE}, "/dev/null", quiet);
      run.push_back(finished.seconds);
      peak.push_back(finished.peakkib);
      ss.push_back(runto({"ss", "-tan"}, "/dev/null").seconds);
      netstat.push_back(runto({"netstat", "-tan"}, "/dev/null").seconds);
      double start = now();
      facts::connectiondump(machine, AF_UNSPEC, [](std::string_view) {});
      diag.push_back(now() - start);
      start = now();
      for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const int fd = open(path, O_RDONLY);
        static char buffer[65536];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
      }
      proc.push_back(now() - start);
    }
    runto({QELINFO_NATIVE}, "bench-report.txt", quiet);
    const size_t rows = countlines("bench-report.txt", "ESTABLISHED");
    std::remove("bench-report.txt");
    table << "| " << count << " | " << ms(median(run)) << " | " << ms(median(ss)) << " | "
          << ms(median(netstat)) << " | " << ratio(median(run), median(ss)) << " | "
          << fixed1(median(peak) / 1024) << " | " << rows << " of at least " << 2 * count << " | "
          << ms(median(diag)) << " | " << ms(median(proc)) << " |\n";
  }
  return table.str();
}

// The whole run, pauses aside, beside the floor (tests/bench/floor.c: a bare
// process that takes the same sock_diag dump and throws it away) and
// ss, idle and at 10,000 connections. Each pair is one run of each, close
// together, so that what the machine does meanwhile weighs on all alike; the
// ratios are taken pair by pair. All run with the shim that leaves the
// pauses out preloaded, and under the launcher that answers them for the
// static program, which loads no shim, so that both weigh on all alike too.
std::string floortable(int pairs) {
  const std::vector<std::string> quiet = {"LD_PRELOAD=" NOSLEEP};
  // Every run on the processor the bench is on now: the processors of a
  // virtual machine can differ in speed by half, and a pair taken on two of
  // them compares the processors rather than the programs.
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof all, &all);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  struct Program {
    std::string name;
    std::vector<std::string> command;
  };
  std::vector<Program> programs = {
      {"floor", {FLOOR}}, {"qelinfo", {QELINFO_NATIVE}}, {"portable", {QELINFO_PORTABLE}}};
  // The release's portable program, where packaging/build-portable.sh has
  // built it.
  if (access(QELINFO_RELEASE, X_OK) == 0) programs.push_back({"release", {QELINFO_RELEASE}});
  programs.push_back({"static", {QELINFO_STATIC}});
  // Another build named in QELINFO_BEFORE, an earlier commit's portable
  // program say, so that a change is measured against it in the same run.
  const char* const before = std::getenv("QELINFO_BEFORE");
  if (before != nullptr && access(before, X_OK) == 0) programs.push_back({"before", {before}});
  programs.push_back({"ss -tan", {"ss", "-tan"}});
  for (Program& program : programs) program.command.insert(program.command.begin(), NOPAUSE);
  const size_t floor = 0, ss = programs.size() - 1;
  // The ratios: each of our programs over the floor, then over ss.
  struct Ratio {
    size_t ours, below;
  };
  std::vector<Ratio> over;
  for (const size_t below : {floor, ss}) {
    for (size_t ours = 1; ours < ss; ++ours) over.push_back({ours, below});
  }
  std::ostringstream table, summary, notes;
  table << "| connections | pair";
  for (const Program& program : programs) table << " | " << program.name << " (ms)";
  summary << "| connections | of";
  for (const Ratio& r : over) {
    table << " | " << programs[r.ours].name << " / " << programs[r.below].name;
    summary << " | " << programs[r.ours].name << " / " << programs[r.below].name;
  }
  const auto rule = [](size_t columns) {
    std::string text = " |\n|";
    for (size_t i = 0; i < columns; ++i) text += "---|";
    return text + "\n";
  };
  table << rule(2 + programs.size() + over.size());
  summary << rule(2 + over.size());
  // Half IPv4 and half IPv6 between two addresses, where the report writes
  // each address once and copies it after; then no two rows alike.
  const struct {
    std::string name;
    int count;
    bool distinct;
  } tables[] = {{"0", 0, false}, {"10000", 10000, false}, {"10000, distinct peers", 10000, true}};
  for (const auto& connections : tables) {
    const std::string& count = connections.name;
    std::cerr << "against the floor at " << count << "..." << std::endl;
    // Two holders, since one may not hold descriptors enough for all.
    const int half = connections.count / 2;
    Holder first(connections.distinct ? Peers::distinct : Peers::ipv4, half),
        second(connections.distinct ? Peers::distinct : Peers::ipv6, half, half);
    if (!first.held || !second.held) {
      summary << "| " << count << " | could not be held open here |||||\n";
      continue;
    }
    std::vector<std::vector<double>> ratios(over.size());
    std::vector<double> fastest(programs.size(), 1e9), shared;
    for (int i = 0; i < pairs; ++i) {
      // A run leaves the kernel work to finish after it exits, such as
      // freeing its sockets' buffers, which falls on whatever runs next. So
      // the first to run changes from pair to pair, and each run starts after
      // a short rest.
      std::vector<double> seconds(programs.size());
      const size_t first = static_cast<size_t>(i) % programs.size();
      for (size_t k = 0; k < programs.size(); ++k) {
        const size_t which = (first + k) % programs.size();
        usleep(20000);
        seconds[which] = runto(programs[which].command, "/dev/null", quiet).seconds;
        fastest[which] = std::min(fastest[which], seconds[which]);
      }
      // What the Debian build's shared C++ runtime costs a run: the
      // difference from the portable program, at idle.
      if (connections.count == 0) shared.push_back(seconds[1] - seconds[2]);
      std::ostringstream row;
      row << "| " << count << " | " << i + 1;
      for (const double each : seconds) row << " | " << ms(each);
      for (size_t r = 0; r < over.size(); ++r) {
        ratios[r].push_back(seconds[over[r].ours] / seconds[over[r].below]);
        row << " | " << ratio(seconds[over[r].ours], seconds[over[r].below]);
      }
      row << " |\n";
      std::cout << row.str() << std::flush;
      table << row.str();
    }
    summary << "| " << count << " | the pairs, median";
    for (const auto& each : ratios) summary << " | " << ratio(median(each), 1);
    summary << " |\n| " << count << " | the fastest runs";
    for (const Ratio& r : over) summary << " | " << ratio(fastest[r.ours], fastest[r.below]);
    summary << " |\n";
    if (!shared.empty()) {
      notes << "At idle the Debian build, which keeps Debian's shared C++ runtime as Debian's own "
               "programs do, takes "
            << ms(median(shared))
            << " ms a run more than the portable program (the median of the pairs' "
               "differences).\n";
    }
  }
  sched_setaffinity(0, sizeof all, &all);
  return summary.str() + "\n" + notes.str() + "\n" + table.str();
}

// The static program on musl beside the glibc one, at 10,000 and 45,000
// connections (half IPv4, half IPv6): the whole run, pauses aside, and its
// peak resident size.
std::string statictable(int runs) {
  std::ostringstream table;
  table << "| established connections | glibc run (ms) | static run (ms) | static / glibc | "
           "glibc peak RSS (MiB) | static peak RSS (MiB) |\n|---|---|---|---|---|---|\n";
  for (const int count : {10000, 45000}) {
    std::cerr << "the static program at " << count << "..." << std::endl;
    // Holders of 5,000 each, IPv4 and IPv6 in turn, since a process may be
    // held to 20,000 descriptors.
    Holders holders;
    bool held = true;
    for (int first = 0; first < count; first += 5000) {
      const Peers peers = first / 5000 % 2 == 0 ? Peers::ipv4 : Peers::ipv6;
      holders.push_back(std::make_unique<Holder>(peers, std::min(5000, count - first)));
      held = held && holders.back()->held;
    }
    if (!held) {
      table << "| " << count << " | could not be held open here |||||\n";
      continue;
    }
    std::vector<double> time[2], peak[2];
    for (int i = 0; i < runs; ++i) {
      for (const int which : {0, 1}) {
        const Ended ended =
            runto({NOPAUSE, which == 0 ? QELINFO_NATIVE : QELINFO_STATIC}, "/dev/null");
        time[which].push_back(ended.seconds);
        peak[which].push_back(ended.peakkib);
      }
    }
    table << "| " << count << " | " << ms(median(time[0])) << " | " << ms(median(time[1])) << " | "
          << ratio(median(time[1]), median(time[0])) << " | " << fixed1(median(peak[0]) / 1024)
          << " | " << fixed1(median(peak[1]) / 1024) << " |\n";
  }
  return table.str();
}
