// Measures what a run costs beyond its fourteen seconds of pauses, beside a
// shell script doing the same job and the native tools the reports stand in
// for. Prints its tables and writes them into docs/benchmarks.md, whose words
// stand in docs/benchmarks.template.md.
//
//   bench [runs]   (3 by default)
#include "bench.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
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

#include "commands.h"
#include "livereports.h"
#include "pty_screen.h"
#include "screen_texts.h"

namespace {

// Seconds after the progress text at which each dot is due. The steps from dot 4 to 5 and from 8
// to 9 are two seconds (4 to 6, 9 to 11), the others one, and the last entry equals the 14 seconds
// taken off in the overhead.
const double ideal[12] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};

// One measured run. Its figures count only when complete is set: the table's rows skip the others,
// whose fields may be zero or half filled.
struct Run {
  double dots[12] = {};  // Seconds after the progress text.
  // The first three are seconds and the last is KiB; the rows of the table scale them to ms and
  // MiB.
  double startup = 0, overhead = 0, cpu = 0, peakkib = 0;
  bool complete = false;
};

// One run in a terminal, answering the prompt as soon as it shows.
Run measure(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Run run;
  PtyScreen screen(50, 100);
  // Zero stands for not seen yet, so each time is set once, at the first output that shows its
  // text.
  double banner = 0, text = 0;
  int dots = 0;
  screen.onoutput = [&] {
    const double t = screen.readat();
    if (banner == 0 && screen.line(5) == " " + screentexts::rule) banner = t;
    const std::string row = screen.line(9);
    const size_t at = row.find(screentexts::progress);
    if (at == std::string::npos) return;
    if (text == 0) text = t;
    size_t i = at + screentexts::progress.size();
    // Dots are counted straight after the progress text, up to the twelve that fit the array.
    // Those that turn up in one output share its time: with 3 recorded and 5 on the row, dots 4
    // and 5 both get t - text.
    int seen = 0;
    while (i < row.size() && row[i] == '.' && seen < 12) ++seen, ++i;
    while (dots < seen) run.dots[dots++] = t - text;
  };
  // Taken before the program is launched, so that the start-up figure includes the launch itself.
  const double start = now();
  if (!screen.start(argv, env)) return run;
  // The prompt has to open the row the cursor is on, not merely be somewhere on the screen; the
  // wait gives up after 120 seconds.
  const bool prompted = screen.waitfor(
      [&] { return screen.row(screen.cursorrow()).find(screentexts::prompt) == 0; }, 120);
  const double shown = now();
  // Wine's console can miss keys typed the moment the prompt shows, so the
  // answer is typed again until the program ends.
  double answered = shown;
  bool ended = false;
  // Up to 20 tries of half a second each, about ten seconds in all; none if the prompt never came.
  for (int tries = 0; prompted && !ended && tries < 20; ++tries) {
    // Stamped anew at each try, so the overhead counts from the last answer typed and leaves out
    // the tries before it.
    answered = now();
    screen.type("x\r");
    ended = screen.waitexit(0.5);
  }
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
  // Launch to prompt less the pauses, plus answer to exit; the time between the prompt and the
  // last answer is left out. A prompt at 14.030 s and an exit 0.005 s after the answer give 0.035
  // s.
  run.overhead = (shown - start - 14) + (end - answered);
  run.cpu = screen.cputime();
  run.peakkib = static_cast<double>(screen.peakkib());
  run.complete = true;
  return run;
}

// Wall time of one of the program's reports, written to /dev/null, over a
// live machine of its own.
double timereport(const std::string& tool) {
  std::ofstream null("/dev/null");
  const double start = now();
  LiveReports live;
  live.run(tool, null);
  // The clock is read before live is destroyed, so building it counts towards the time and tearing
  // it down does not.
  return now() - start;
}

// Size in bytes, or -1 when the file cannot be examined.
long filesize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Strips into a scratch copy in the working directory, so the built file stays as it is, and gives
// the copy's size in bytes. It returns -1 if the file is absent or the strip tool fails.
long strippedsize(const std::string& path, const std::string& strip) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  const std::string copy = "bench-stripped";
  const std::string line = strip + " -o " + copy + " '" + path + "' 2>/dev/null";
  // The second stat overwrites info, which from here on describes the stripped copy and outlives
  // its removal.
  if (std::system(line.c_str()) != 0 || stat(copy.c_str(), &info) != 0) return -1;
  std::remove(copy.c_str());
  return static_cast<long>(info.st_size);
}

std::string machine() {
  utsname names{};
  uname(&names);
  std::string cpu = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      // Steps over the colon and the space after it. The first processor's entry speaks for them
      // all.
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ostringstream out;
  out << names.sysname << ' ' << names.release << ' ' << names.machine << ", " << cpu << ", "
      << sysconf(_SC_NPROCESSORS_ONLN) << " cores";
  return out.str();
}

// One program's column in the first table, with a run added at each pass, failed ones included.
struct Column {
  std::string name;
  std::vector<Run> runs;
};

// The page's template with each @name@ in it replaced by its value.
std::string filled(std::string page,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  // Each mark is searched for from the top again after a replacement, so a value must not contain
  // its own mark, or the loop would not end. A value holding a later name's mark would have it
  // filled in too.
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
    // A word that is not a number reads as 0 and is raised to 1. This mode and the next two print
    // their table and leave the documentation file alone.
    std::cout << floortable(argc > 2 ? std::max(1, std::atoi(argv[2])) : 15);
    return 0;
  }
  // "bench network [RUNS]" measures the network at scale alone.
  if (argc > 1 && std::string(argv[1]) == "network") {
    std::cout << networktable(argc > 2 ? std::max(1, std::atoi(argv[2])) : 11);
    return 0;
  }
  // "bench static [RUNS]" measures the static program beside the glibc one alone.
  if (argc > 1 && std::string(argv[1]) == "static") {
    std::cout << statictable(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // The order matters: the loop below fills the columns by index, and index 2 exists only when the
  // Windows program can be read.
  std::vector<Column> columns = {{"qelinfo (Linux)", {}}, {"shell script", {}}};
  const bool windows = access(QELINFO_WINDOWS_EXE, R_OK) == 0;
  if (windows) columns.push_back({"qelinfo.exe (Wine)", {}});

  // The reports beside the native tools they stand in for.
  const char* tools[] = {"systeminfo", "ipconfig", "getmac", "netstat"};
  // One index picks the report's name, its native commands and their label, so these lists and
  // commands::tools must keep the same order.
  const std::vector<std::vector<std::vector<std::string>>> natives = {
      {{"uname", "-a"}, {"cat", "/etc/os-release"}, {"lscpu"}, {"free"}},
      {{"ip", "address"}},
      {{"ip", "link"}},
      {{"ss", "-tn"}}};
  std::vector<std::vector<double>> reporttimes(4), nativetimes(4);

  // Each pass measures every program once, so a slow spell of the machine is spread over the
  // columns instead of falling on one.
  for (int i = 0; i < runs; ++i) {
    std::cerr << "run " << i + 1 << " of " << runs << "..." << std::endl;
    columns[0].runs.push_back(measure({QELINFO_NATIVE}, {}));
    columns[1].runs.push_back(measure({"sh", PEER_SCRIPT}, {}));
    if (windows) columns[2].runs.push_back(measure({WINE, "wine", QELINFO_WINDOWS_EXE}, {}));
    for (int t = 0; t < 4; ++t) {
      for (int repeat = 0; repeat < 10; ++repeat)
        reporttimes[t].push_back(timereport(commands::tools[t]));
      // The native commands for one report run one after another and count as a single sum per
      // pass, against ten timings of the report.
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
  // Adds a row holding, for each column, the median of value over its complete runs, or "failed"
  // if there are none. Each caller passes its own lambda, which picks the figure and scales it.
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
    // A positive figure is a late dot: dot 5 is due at 6 s, so one seen at 6.004 s shows 4.0.
    row("dot " + std::to_string(d + 1) + " at " + std::to_string(static_cast<int>(ideal[d])) +
            " s, deviation (ms)",
        [d](const Run& r) { return (r.dots[d] - ideal[d]) * 1000; });
  }
  // The second round leaves out dot 12, which shows how much of the spread is owed to the last
  // dot.
  for (const int last : {12, 11}) {
    row("spread of the deviations of dots 1 to " + std::to_string(last) + ", max - min (ms)",
        [last](const Run& r) {
          // Both start beyond any real deviation, so the first dot replaces them. Deviations from
          // 2 to 5 ms give a spread of 3, however late the dots are as a whole.
          double low = 1e9, high = -1e9;
          for (int d = 0; d < last; ++d) {
            low = std::min(low, r.dots[d] - ideal[d]);
            high = std::max(high, r.dots[d] - ideal[d]);
          }
          return (high - low) * 1000;
        });
  }
  // The slope of a straight line fitted through the deviations: near 0 if each dot is off by the
  // same amount, 2 if each comes 2 ms later than the one before, as when small delays add up.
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
    // The absolute value makes an early dot count as much as a late one.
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
    // The last row is the sum of the four medians, not a median of sums.
    alltogether += median(reporttimes[t]);
    table << "| " << tools[t] << " | " << ms(median(reporttimes[t])) << " | " << nativenames[t]
          << " | " << ms(median(nativetimes[t])) << " |\n";
  }
  table << "| all four | " << ms(alltogether) << " | | |\n";

  table << "\n| executable | as built (KiB) | stripped (KiB) |\n|---|---|---|\n";
  table << "| build/native/qelinfo | " << filesize(QELINFO_NATIVE) / 1024 << " | "
        << strippedsize(QELINFO_NATIVE, "strip") / 1024 << " |\n";
  table << "| build/static-x86_64/qelinfo | " << filesize(QELINFO_STATIC) / 1024 << " | "
        << strippedsize(QELINFO_STATIC, "strip") / 1024 << " |\n";
  if (windows) {
    table << "| build/windows/qelinfo.exe | " << filesize(QELINFO_WINDOWS_EXE) / 1024 << " | "
          << strippedsize(QELINFO_WINDOWS_EXE, "x86_64-w64-mingw32-strip") / 1024 << " |\n";
  }

  // The network's ratios to the floor moved by a tenth between medians of
  // five runs on a shared machine; eleven steady them.
  const int connectionruns = std::max(runs, 5), networkruns = std::max(runs, 11);
  const std::string connections = connectiontable(connectionruns);
  // Five pairs for each run asked for, and at least 15: 3 runs give 15 pairs, 4 give 20.
  const std::string floor = floortable(std::max(runs * 5, 15));
  const std::string network = networktable(networkruns);
  const std::string statics = statictable(connectionruns);

  // A single word of 100 MB at the prompt, as from /dev/zero.
  { std::ofstream("bench-word.txt") << std::string(100 << 20, 'w') << " next\n"; }
  // The shell serves to redirect the input: $0 is the argument after the script, here the program,
  // and exec puts it in the shell's place. This run with empty input is the baseline for the long
  // word's memory.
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
  // The date is in UTC, so it can differ from the local one around midnight.
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&today));
  std::ifstream in(BENCHMARKS_TEMPLATE);
  std::stringstream page;
  page << in.rdbuf();
  const std::string written =
      filled(page.str(), {{"date", date},
                          {"machine", machine()},
                          {"reportruns", std::to_string(runs * 10)},
                          {"measures", table.str()},
                          {"connectionruns", std::to_string(connectionruns)},
                          {"connections", connections},
                          {"floor", floor},
                          {"networkruns", std::to_string(networkruns)},
                          {"network", network},
                          {"static", statics}});
  std::cout << written;
  // The whole file is replaced, so wording changed there by hand is lost at the next full run; it
  // belongs in the template.
  std::ofstream(BENCHMARKS_FILE) << written;
  return 0;
}
