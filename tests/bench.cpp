// Measures what a run costs beyond its fourteen seconds of pauses, beside a
// shell script doing the same job and the native tools the reports stand in
// for. Prints its tables and writes them into docs/benchmarks.md, whose words
// stand in docs/benchmarks.template.md.
//
//   bench [runs]   (3 by default)
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "commands.h"
#include "facts/sockdiag.h"
#include "loopback.h"
#include "pty_screen.h"
#include "reports/reports.h"
#include "reports/session.h"
#include "screen_texts.h"

namespace {

// The second at which each dot is due, counted from the progress text. Dots come a second apart,
// with two seconds after the fourth and the eighth, so 5 and 10 are missing; the last one marks
// the 14 seconds that the overhead leaves out.
const double ideal[12] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Times are in seconds. Unless complete is set, the figures are partial or still zero and must not
// enter a median.
struct Run {
  double dots[12] = {};  // Seconds after the progress text.
  double startup = 0, overhead = 0, cpu = 0, peakkib = 0;
  bool complete = false;
};

// One run in a terminal, answering the prompt as soon as it shows.
Run measure(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Run run;
  PtyScreen screen(50, 100);
  double banner = 0, text = 0;
  int dots = 0;
  // Set before the program starts, so that its first output is seen too. It writes into the locals
  // above by reference, where 0 stands for "not seen yet" and keeps the first sighting from being
  // overwritten.
  screen.onoutput = [&] {
    const double t = screen.readat();
    if (banner == 0 && screen.line(5) == " " + screentexts::rule) banner = t;
    const std::string row = screen.line(9);
    const size_t at = row.find(screentexts::progress);
    if (at == std::string::npos) return;
    if (text == 0) text = t;
    size_t i = at + screentexts::progress.size();
    // Counts the dots now on the row and stamps only the new ones. If 3 were known and 5 show, the
    // fourth and fifth get the same time. The limit of 12 keeps the index inside the array.
    int seen = 0;
    while (i < row.size() && row[i] == '.' && seen < 12) ++seen, ++i;
    while (dots < seen) run.dots[dots++] = t - text;
  };
  const double start = now();
  if (!screen.start(argv, env)) return run;
  // The prompt has to stand at the very start of the cursor's row. If it never does, no answer is
  // typed and the run is reported as failed below.
  const bool prompted = screen.waitfor(
      [&] { return screen.row(screen.cursorrow()).find(screentexts::prompt) == 0; }, 120);
  const double shown = now();
  // Wine's console can miss keys typed the moment the prompt shows, so the
  // answer is typed again until the program ends.
  double answered = shown;
  bool ended = false;
  for (int tries = 0; prompted && !ended && tries < 20; ++tries) {
    // Taken anew for each try, so that the wait after a lost key does not count as overhead.
    answered = now();
    screen.type("x\r");
    ended = screen.waitexit(0.5);
  }
  // A run that ended but did not show all 12 dots is dropped as well, since its missing times
  // would read as zero.
  if (!ended || dots != 12) {
    std::cerr << argv.back() << ": "
              << (!prompted ? "no prompt"
                  : !ended  ? "did not end"
                            : "")
              << ", " << dots << " dots seen; row 9: " << screen.line(9) << std::endl;
    return run;
  }
  const double end = now();
  run.startup = banner - start;
  // What the program took beyond its pauses up to the prompt, plus the time from the last answer
  // to its end. A prompt after 14.030 s and an exit 5 ms after the answer make 35 ms; the time
  // between prompt and answer is the bench's own and stays out.
  run.overhead = (shown - start - 14) + (end - answered);
  run.cpu = screen.cputime();
  run.peakkib = static_cast<double>(screen.peakkib());
  run.complete = true;
  return run;
}

// Wall time of one of the program's reports, written to /dev/null, in a
// session of its own.
double timereport(const std::string& tool) {
  std::ofstream null("/dev/null");
  const double start = now();
  reports::Session session(reports::readenvironment());
  reports::run(session, tool, null);
  return now() - start;
}

long filesize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Strips into a copy in the working directory, so the executable itself stays as built. The second
// stat overwrites the first, so the size returned is the copy's, and the copy can be removed
// before returning. Gives -1 when the file is missing or strip fails.
long strippedsize(const std::string& path, const std::string& strip) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  const std::string copy = "bench-stripped";
  const std::string line = strip + " -o " + copy + " '" + path + "' 2>/dev/null";
  if (std::system(line.c_str()) != 0 || stat(copy.c_str(), &info) != 0) return -1;
  std::remove(copy.c_str());
  return static_cast<long>(info.st_size);
}

std::string fixed1(double value) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << value;
  return out.str();
}

std::string ms(double seconds) { return fixed1(seconds * 1000); }

std::string machine() {
  utsname names{};
  uname(&names);
  std::string cpu = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the blank after it. Only the first processor's line is read.
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ostringstream out;
  out << names.sysname << ' ' << names.release << ' ' << names.machine << ", " << cpu << ", "
      << sysconf(_SC_NPROCESSORS_ONLN) << " cores";
  return out.str();
}

// One program's column in the table. Failed runs are kept here too and sorted out when a row is
// written.
struct Column {
  std::string name;
  std::vector<Run> runs;
};

// Runs a command with no input and its output to the given file; extra
// NAME=VALUE settings go into its environment.
Ended runto(const std::vector<std::string>& argv, const std::string& output,
            const std::vector<std::string>& environment = {}) {
  Child child;
  child.argv = argv;
  child.environment = environment;
  child.output = output;
  return runchild(child);
}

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
    for (int i = 0; i < runs; ++i) {
      const Ended finished = runto({QELINFO_NATIVE}, "/dev/null", quiet);
      run.push_back(finished.seconds);
      peak.push_back(finished.peakkib);
      ss.push_back(runto({"ss", "-tan"}, "/dev/null").seconds);
      netstat.push_back(runto({"netstat", "-tan"}, "/dev/null").seconds);
      double start = now();
      for (const int family : {AF_INET, AF_INET6}) {
        facts::diagdump(family, [](std::string_view) {});
      }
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
    std::ostringstream ratio;
    ratio << std::fixed << std::setprecision(2) << median(run) / median(ss);
    table << "| " << count << " | " << ms(median(run)) << " | " << ms(median(ss)) << " | "
          << ms(median(netstat)) << " | " << ratio.str() << " | " << fixed1(median(peak) / 1024)
          << " | " << rows << " of at least " << 2 * count << " | " << ms(median(diag)) << " | "
          << ms(median(proc)) << " |\n";
  }
  return table.str();
}

std::string ratio(double a, double b) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << a / b;
  return text.str();
}

// The whole run, pauses aside, beside the floor (tests/floor.c: a bare
// process that takes the same two sock_diag dumps and throws them away) and
// ss, idle and at 10,000 connections. Each pair is one run of each, close
// together, so that what the machine does meanwhile weighs on all alike; the
// ratios are taken pair by pair. All four run with the shim that leaves the
// pauses out preloaded, so that loading it weighs on all alike too.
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
  programs.push_back({"ss -tan", {"ss", "-tan"}});
  const size_t floor = 0, ss = programs.size() - 1;
  // The ratios: each of our programs over the floor, then over ss.
  struct Ratio {
    size_t ours, below;
  };
  std::vector<Ratio> over;
  for (const size_t below : {floor, ss}) {
    for (size_t ours = 1; ours < ss; ++ours) over.push_back({ours, below});
  }
  std::ostringstream table, summary;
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
    std::vector<double> fastest(programs.size(), 1e9);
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
  }
  sched_setaffinity(0, sizeof all, &all);
  return summary.str() + "\n" + table.str();
}

// The page's template with each @name@ in it replaced by its value.
std::string filled(std::string page,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  // Values go in one after the other, so a mark for a later name inside an earlier value is
  // replaced as well. A value must not contain its own mark, or the search would never end.
  for (const auto& [name, value] : values) {
    const std::string mark = "@" + name + "@";
    for (size_t at; (at = page.find(mark)) != std::string::npos;)
      page.replace(at, mark.size(), value);
  }
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  // "bench floor [PAIRS]" measures against the floor alone, for a quick look.
  if (argc > 1 && std::string(argv[1]) == "floor") {
    std::cout << floortable(argc > 2 ? std::max(1, std::atoi(argv[2])) : 15);
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<Column> columns = {{"qelinfo (Linux)", {}}, {"shell script", {}}};
  const bool windows = access(QELINFO_WINDOWS_EXE, R_OK) == 0;
  if (windows) columns.push_back({"qelinfo.exe (Wine)", {}});

  // The reports beside the native tools they stand in for.
  const char* tools[] = {"systeminfo", "ipconfig", "getmac", "netstat"};
  const std::vector<std::vector<std::vector<std::string>>> natives = {
      {{"uname", "-a"}, {"cat", "/etc/os-release"}, {"lscpu"}, {"free"}},
      {{"ip", "address"}},
      {{"ip", "link"}},
      {{"ss", "-tn"}}};
  std::vector<std::vector<double>> reporttimes(4), nativetimes(4);

  for (int i = 0; i < runs; ++i) {
    std::cerr << "run " << i + 1 << " of " << runs << "..." << std::endl;
    columns[0].runs.push_back(measure({QELINFO_NATIVE}, {}));
    columns[1].runs.push_back(measure({"sh", PEER_SCRIPT}, {}));
    if (windows) columns[2].runs.push_back(measure({"wine", QELINFO_WINDOWS_EXE}, {}));
    for (int t = 0; t < 4; ++t) {
      for (int repeat = 0; repeat < 10; ++repeat)
        reporttimes[t].push_back(timereport(commands::tools[t]));
      double total = 0;
      for (const auto& command : natives[t]) total += runto(command, "/dev/null").seconds;
      nativetimes[t].push_back(total);
    }
  }

  std::ostringstream table;
  table << "| measure (median of " << runs << ") |";
  for (const Column& c : columns) table << ' ' << c.name << " |";
  table << "\n|---|";
  for (size_t c = 0; c < columns.size(); ++c) table << "---|";
  table << '\n';
  auto row = [&](const std::string& name, auto value) {
    table << "| " << name << " |";
    for (const Column& c : columns) {
      std::vector<double> values;
      for (const Run& r : c.runs) {
        if (r.complete) values.push_back(value(r));
      }
      table << ' ' << (values.empty() ? "failed" : fixed1(median(values))) << " |";
    }
    table << '\n';
  };
  for (int d = 0; d < 12; ++d) {
    row("dot " + std::to_string(d + 1) + " at " + std::to_string(static_cast<int>(ideal[d])) +
            " s, deviation (ms)",
        [d](const Run& r) { return (r.dots[d] - ideal[d]) * 1000; });
  }
  for (const int last : {12, 11}) {
    row("spread of the deviations of dots 1 to " + std::to_string(last) + ", max - min (ms)",
        [last](const Run& r) {
          double low = 1e9, high = -1e9;
          for (int d = 0; d < last; ++d) {
            low = std::min(low, r.dots[d] - ideal[d]);
            high = std::max(high, r.dots[d] - ideal[d]);
          }
          return (high - low) * 1000;
        });
  }
  row("growth of the deviation per dot, least squares (ms)", [](const Run& r) {
    double meanx = 0, meany = 0;
    for (int d = 0; d < 12; ++d) meanx += d / 12.0, meany += (r.dots[d] - ideal[d]) / 12;
    double sxy = 0, sxx = 0;
    for (int d = 0; d < 12; ++d) {
      sxy += (d - meanx) * (r.dots[d] - ideal[d] - meany);
      sxx += (d - meanx) * (d - meanx);
    }
    return sxy / sxx * 1000;
  });
  row("worst dot deviation (ms)", [](const Run& r) {
    double worst = 0;
    for (int d = 0; d < 12; ++d) worst = std::max(worst, std::abs(r.dots[d] - ideal[d]));
    return worst * 1000;
  });
  row("start-up: exec to banner drawn (ms)", [](const Run& r) { return r.startup * 1000; });
  row("overhead: wall time less 14 s (ms)", [](const Run& r) { return r.overhead * 1000; });
  row("own CPU, user + system (ms)", [](const Run& r) { return r.cpu * 1000; });
  row("peak RSS (MiB)", [](const Run& r) { return r.peakkib / 1024; });

  table << "\n| report | qelinfo (ms) | native tools | their time (ms) |\n|---|---|---|---|\n";
  const char* nativenames[] = {"uname -a, cat /etc/os-release, lscpu, free", "ip address",
                               "ip link", "ss -tn"};
  double alltogether = 0;
  for (int t = 0; t < 4; ++t) {
    alltogether += median(reporttimes[t]);
    table << "| " << tools[t] << " | " << ms(median(reporttimes[t])) << " | " << nativenames[t]
          << " | " << ms(median(nativetimes[t])) << " |\n";
  }
  table << "| all four | " << ms(alltogether) << " | | |\n";

  table << "\n| executable | as built (KiB) | stripped (KiB) |\n|---|---|---|\n";
  table << "| build/native/qelinfo | " << filesize(QELINFO_NATIVE) / 1024 << " | "
        << strippedsize(QELINFO_NATIVE, "strip") / 1024 << " |\n";
  if (windows) {
    table << "| build/windows/qelinfo.exe | " << filesize(QELINFO_WINDOWS_EXE) / 1024 << " | "
          << strippedsize(QELINFO_WINDOWS_EXE, "x86_64-w64-mingw32-strip") / 1024 << " |\n";
  }

  const std::string connections = connectiontable(std::max(runs, 5));
  const std::string floor = floortable(std::max(runs * 5, 15));

  // A single word of 100 MB at the prompt, as from /dev/zero.
  { std::ofstream("bench-word.txt") << std::string(100 << 20, 'w') << " next\n"; }
  const Ended idle = runto({"sh", "-c", "exec \"$0\" < /dev/null", QELINFO_NATIVE}, "/dev/null",
                           {"LD_PRELOAD=" NOSLEEP});
  const Ended word = runto({"sh", "-c", "exec \"$0\" < bench-word.txt", QELINFO_NATIVE},
                           "/dev/null", {"LD_PRELOAD=" NOSLEEP});
  std::remove("bench-word.txt");
  table << "\n| input at the prompt | peak RSS (MiB) |\n|---|---|\n| none | "
        << fixed1(idle.peakkib / 1024.0) << " |\n| one word of 100 MB | "
        << fixed1(word.peakkib / 1024.0) << " |\n";

  char date[32];
  const std::time_t today = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&today));
  std::ifstream in(BENCHMARKS_TEMPLATE);
  std::stringstream page;
  page << in.rdbuf();
  const std::string written =
      filled(page.str(), {{"date", date},
                          {"machine", machine()},
                          {"reportruns", std::to_string(runs * 10)},
                          {"measures", table.str()},
                          {"connectionruns", std::to_string(std::max(runs, 5))},
                          {"connections", connections},
                          {"floor", floor}});
  std::cout << written;
  std::ofstream(BENCHMARKS_FILE) << written;
  return 0;
}
