// The live readers on this machine, and in private network namespaces that
// the tests make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <linux/stat.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "facts/boottime.h"
#include "facts/ifioctl.h"
#include "facts/live/libraryfiles.h"
#include "facts/live/livemachine.h"
#include "facts/mounts.h"
#include "facts/procnet.h"
#include "facts/proctcp.h"
#include "facts/resolver.h"
#include "facts/routingreads.h"
#include "facts/rtnetlink.h"
#include "facts/snapshot.h"
#include "facts/sockdiag.h"
#include "facts/sysfs.h"
#include "facts/system.h"
#include "loopback.h"
#include "namespace_texts.h"
#include "reports/getmac.h"
#include "reports/ipconfig.h"
#include "reports/netstat.h"
#include "reports/systeminfo.h"
#include "rootbirth.h"
#include "sametext.h"
#include "test_machine.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// The machine that runs the tests.
TEST(Live, HostNameAndProcessorsAreTheKernels) {
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  const LiveMachine machine("", utcenvironment());
  Snapshot snapshot(machine);
  const System info = readsystem(snapshot);
  EXPECT_EQ(info.hostname, Text(name));
  // The packages, as the kernel's topology tells them apart, each listed.
  std::set<std::string> packages;
  for (long cpu = 0; cpu < sysconf(_SC_NPROCESSORS_CONF); ++cpu) {
    const auto id = readtext(machine, "/sys/devices/system/cpu/cpu" + std::to_string(cpu) +
                                          "/topology/physical_package_id");
    if (id) packages.insert(*id);
  }
  ASSERT_FALSE(packages.empty()) << "the kernel tells no package";
  EXPECT_EQ(info.processors.count, static_cast<long>(packages.size()));
  EXPECT_EQ(info.processors.models.size(), packages.size());
  EXPECT_EQ(readpackagecount(machine), static_cast<long>(packages.size()));
}

// A directory made now was born now, and a change a second later moves its
// change time but not its birth.
TEST(Live, InstallDateIsTheRootDirectorysBirth) {
  char directory[] = "/tmp/qelinfo-birth-XXXXXX";
  const std::time_t before = std::time(nullptr);
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::time_t after = std::time(nullptr);
  while (std::time(nullptr) <= after) usleep(20000);
  chmod(directory, 0750);
  const auto born = LiveMachine(directory).rootbirth();
  // What the kernel itself tells of the folder: where it records a birth
  // on a file system not in memory, the install date is that birth.
  struct statx info {};
  const bool recorded = syscall(SYS_statx, AT_FDCWD, directory, 0, STATX_BTIME, &info) == 0 &&
                        (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
  struct statfs filesystem {};
  ASSERT_EQ(statfs(directory, &filesystem), 0);
  rmdir(directory);
  const bool inmemory = filesystem.f_type == TMPFS_MAGIC || filesystem.f_type == RAMFS_MAGIC;
  if (!recorded || inmemory) {
    EXPECT_FALSE(born.has_value()) << "recorded " << recorded << ", in memory " << inmemory;
    return;
  }
  ASSERT_TRUE(born.has_value()) << "the kernel records a birth that rootbirth() does not give";
  EXPECT_EQ(*born, static_cast<std::time_t>(info.stx_btime.tv_sec));
  // File times come from a coarser clock, up to a tick behind.
  EXPECT_GE(*born, before - 1);
  EXPECT_LE(*born, after);
}

// A link that is gone, as the kernel answers for it: no such device, which
// the ioctls' readers leave out, not an answer that stops the list.
TEST(Live, AnIoctlOnALinkThatIsGone) {
  const LiveMachine machine;
  for (const unsigned long request : {SIOCGIFINDEX, SIOCGIFFLAGS, SIOCGIFHWADDR}) {
    ifreq asked{};
    std::snprintf(asked.ifr_name, sizeof asked.ifr_name, "gone%d",
                  static_cast<int>(getpid() % 9999));
    EXPECT_EQ(machine.ifioctl(request, &asked), ENODEV) << request;
  }
  // The loopback link is in every namespace.
  EXPECT_TRUE(
      ioctllinks(machine, {Text("lo"), Text("gone0x")}).value_or(std::vector<Link>()).size() == 1);
}

// The moment of boot from the clocks is the second that the kernel writes
// as btime, in every run.
TEST(Live, BootMomentIsTheKernelsBtime) {
  const LiveMachine machine;
  const auto btime = readboottime(machine);
  ASSERT_TRUE(btime.has_value()) << "/proc/stat tells no btime";
  for (int run = 0; run < 20; ++run) EXPECT_EQ(bootmoment(machine), btime) << run;
}

// The live root read as a run reads it (root ""), in a child whose root
// directory is a tmpfs, as in a sandbox (bwrap, nspawn --volatile): its birth
// is when the sandbox started, so there is no install date.
TEST(Live, NoInstallDateOfARootInMemory) {
  if (geteuid() != 0) GTEST_SKIP() << "a root of the test's own making needs root";
  const BodyEnded ended = inchild([](std::string* text) {
    char directory[] = "/tmp/qelinfo-root-XXXXXX";
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mkdtemp(directory) == nullptr || mount("none", directory, "tmpfs", 0, nullptr) != 0 ||
        chroot(directory) != 0 || chdir("/") != 0) {
      return 2;
    }
    return rootbirths(text);
  });
  if (ended.status == 2) GTEST_SKIP() << "no tmpfs root could be made here";
  if (ended.status == 3) GTEST_SKIP() << "this kernel's tmpfs keeps no birth times";
  ASSERT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text.substr(0, ended.text.find(' ')), "none")
      << "the root's birth, and the kernel's: " << ended.text;
}

// The older sources that stand in for netlink answer here: the ioctls'
// links and IPv4 addresses, /proc's IPv6 ones and sysfs's links; under a
// root without /proc and /sys, those tables are unknown.
TEST(Live, OlderSourcesAnswer) {
  const LiveMachine machine, bare(missing);
  const auto names = readlinknames(machine);
  ASSERT_TRUE(names.has_value());
  const auto links = ioctllinks(machine, *names);
  const auto sysfslinks = readsysfslinks(machine);
  ASSERT_TRUE(links && sysfslinks);
  EXPECT_EQ(links->size(), sysfslinks->size());
  EXPECT_TRUE(ioctladdresses(machine).has_value());
  EXPECT_TRUE(readifinet6(machine).has_value());
  EXPECT_FALSE(readifinet6(bare).has_value());
  EXPECT_FALSE(readsysfslinks(bare).has_value());
}

// Without root no namespace can be made, but this one's links can be read:
// there is always a loopback link, and it holds 127.0.0.1 once it is up.
TEST(Live, ReadsThisNamespacesLinksAndAddresses) {
  const LiveMachine machine;
  const Known<Link> read = readlinks(machine);
  ASSERT_TRUE(read.has_value());
  const std::vector<Link>& links = *read;
  const auto lo =
      std::find_if(links.begin(), links.end(), [](const Link& link) { return link.type == 772; });
  ASSERT_NE(lo, links.end());
  bool localhost = false;
  const Known<Address> addresses = readaddresses(machine);
  ASSERT_TRUE(addresses.has_value());
  for (const Address& address : *addresses) {
    localhost = localhost || (address.index == lo->index && text(address) == "127.0.0.1");
  }
  EXPECT_EQ(localhost, (lo->flags & IFF_UP) != 0) << lo->name.bytes();
}

// The settings that skip a run's pauses (the sanitizer build's runtime must
// let the shim come first).
const std::vector<std::string> nopauses = {"LD_PRELOAD=" NOSLEEP,
                                           "ASAN_OPTIONS=verify_asan_link_order=0"};

// The program's report with its pauses skipped, run through the launcher's
// words, if any, with the settings given.
std::string report(std::vector<std::string> launcher, std::vector<std::string> settings = {}) {
  Child child;
  child.argv = std::move(launcher);
  child.argv.push_back(QELINFO_NATIVE);
  child.environment = std::move(settings);
  child.environment.insert(child.environment.end(), nopauses.begin(), nopauses.end());
  const Ended ended = runchild(child);
  EXPECT_EQ(ended.status, 0) << child.argv[0];
  return ended.output;
}

// In the C locale, whose dates are en-US's.
std::string reportwithtz(const std::string& tz) { return report({}, {"TZ=" + tz, "LC_ALL=C"}); }

// The zone's name from TZ, and its offset from the C library, which TZ
// sets as well; the boot time is shown in that zone.
TEST(Live, TimeZoneFollowsTz) {
  const struct {
    const char* tz;
    long offset;
    const char* shown;
  } cases[] = {{"Asia/Kolkata", 19800, "(UTC+05:30) Asia/Kolkata"},
               {"XYZ-3", 10800, "(UTC+03:00) XYZ"}};
  const auto booted = readboottime(LiveMachine());
  ASSERT_TRUE(booted.has_value());
  for (const auto& c : cases) {
    const std::string text = reportwithtz(c.tz);
    EXPECT_TRUE(contains(text, std::string("\nTime Zone:                 ") + c.shown + "\n"))
        << text;
    const std::time_t local = *booted + c.offset;
    std::tm fields{};
    char boot[32];
    std::strftime(boot, sizeof boot, "%-m/%-d/%Y, %-I:%M:%S %p", gmtime_r(&local, &fields));
    EXPECT_TRUE(contains(text, std::string("\nSystem Boot Time:          ") + boot + "\n"))
        << c.tz << ": " << text.substr(0, 800);
  }
}

// A zone whose file is a FIFO, a device or too big is not left to the C
// library to read, and one that names no zone is none: the zone is
// unavailable, and the times are shown in UTC, as the C library shows them
// where it cannot read its zone. A run that waits on the FIFO is ended.
TEST(Live, AZoneThatCannotBeReadIsUnavailable) {
  char folder[] = "/tmp/qelinfo-zones-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/fifo", big = std::string(folder) + "/big";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FILE* file = std::fopen(big.c_str(), "w");
  ASSERT_NE(file, nullptr);
  const std::string zeros(1 << 20, '\0');
  std::fwrite(zeros.data(), 1, zeros.size(), file);
  std::fclose(file);
  const auto booted = readboottime(LiveMachine());
  ASSERT_TRUE(booted.has_value());
  std::tm fields{};
  char boot[32];
  std::strftime(boot, sizeof boot, "%-m/%-d/%Y, %-I:%M:%S %p", gmtime_r(&*booted, &fields));
  // The rules that a zone of a rule alone takes its changes from, too big.
  const std::string rules = std::string(folder) + "/rules";
  ASSERT_EQ(mkdir(rules.c_str(), 0700), 0);
  ASSERT_EQ(symlink("../big", (rules + "/posixrules").c_str()), 0);
  for (const std::string& tz : {":" + fifo, std::string(":/dev/zero"), ":" + big,
                                std::string("Mars/Olympus"), std::string("EST5EDT")}) {
    const std::string text =
        report({"timeout", "-s", "KILL", "20"}, {"TZ=" + tz, "LC_ALL=C", "TZDIR=" + rules});
    EXPECT_TRUE(contains(text, "\nTime Zone:                 unavailable\n")) << tz << ": " << text;
    EXPECT_TRUE(contains(text, std::string("\nSystem Boot Time:          ") + boot + "\n"))
        << tz << ": " << text.substr(0, 800);
  }
  unlink((rules + "/posixrules").c_str());
  rmdir(rules.c_str());
  unlink(fifo.c_str());
  unlink(big.c_str());
  rmdir(folder);
}

// The files that the C library reads for us are held to the rule of our
// own reads: absent, or a regular file within its bound, links followed.
TEST(Live, FilesLeftToTheCLibrary) {
  char folder[] = "/tmp/qelinfo-library-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string at = folder;
  ASSERT_EQ(mkfifo((at + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("fifo", (at + "/tofifo").c_str()), 0);
  FILE* file = std::fopen((at + "/file").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("root:x:0:0:root:/root:/bin/sh\n", file);
  std::fclose(file);
  ASSERT_EQ(symlink("file", (at + "/tofile").c_str()), 0);
  const struct {
    std::string path;
    size_t most;
    bool fit;
  } cases[] = {
      {at + "/file", 64, true},    {at + "/tofile", 64, true},     {at + "/file", 16, false},
      {at + "/absent", 64, true},  {at + "/file/under", 64, true}, {at + "/fifo", 64, false},
      {at + "/tofifo", 64, false}, {"/dev/zero", 1 << 20, false},  {at, 1 << 20, false},
  };
  for (const auto& c : cases) EXPECT_EQ(fitforlibrary(c.path, c.most), c.fit) << c.path;
  for (const char* name : {"/tofifo", "/fifo", "/tofile", "/file"}) unlink((at + name).c_str());
  rmdir(folder);
}

// Whether [::1] can be had: a container may run without IPv6.
bool hasipv6loopback() {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

// Raises the soft limit of open files toward the hard one; whether it
// reaches the count.
bool canopen(rlim_t count) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= count) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < count) return false;
  limit.rlim_cur = count;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Enough connections for several reads of /proc/net/tcp and tcp6, which the
// kernel hands out about a page at a time.
TEST(Live, ListsEveryConnectionOfABusyTable) {
  if (!canopen(1024)) GTEST_SKIP() << "300 connections need more open files than the limit allows";
  const bool ipv6 = hasipv6loopback();
  // IPv4's between two loopback addresses, so that no end is the other's.
  Loopback v4, v6;
  ASSERT_TRUE(v4.listenon("127.2.0.1"));
  if (ipv6) {
    ASSERT_TRUE(v6.listen(true));
  }
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(v4.connectbetween("127.1.0.1", "127.2.0.1"));
    ASSERT_TRUE(ipv6 ? v6.connect(true, nullptr) : v4.connectbetween("127.1.0.1", "127.2.0.1"));
  }
  const LiveMachine machine;
  const auto diagconnections = [&](int family, const ConnectionSink& sink) {
    return connectiondump(machine, family, [&](std::string_view chunk) {
             decodesockdiag(chunk, sink);
           }) != Dumped::failed;
  };
  const std::string diag = printed(diagconnections, printsource);
  const std::string proc = printed(proctables(machine), printsource);
  for (const Loopback* held : {&v4, &v6}) {
    for (const LoopbackConnection& c : held->connections) {
      for (const std::string* table : {&diag, &proc}) {
        EXPECT_TRUE(
            contains(*table, c.clientend + std::string(23 - c.clientend.size(), ' ') + c.serverend))
            << c.clientend << " to " << c.serverend;
        EXPECT_TRUE(
            contains(*table, c.serverend + std::string(23 - c.serverend.size(), ' ') + c.clientend))
            << c.serverend << " from " << c.clientend;
      }
    }
  }
  EXPECT_FALSE(contains(diag, "LISTENING"));
  if (!ipv6) GTEST_SKIP() << "no IPv6 on the loopback link: only IPv4 connections were listed";
}

// Runs the body in a child of its own network namespace, laid out by
// tests/live/netns.sh with the layout given ("" or "plain"), and returns what it
// wrote. Where the namespace cannot be had, says why and whether the
// machine lacks it (a skip) or the test's own setup failed.
std::string innamespace(const std::string& layout, const std::function<std::string()>& body,
                        std::string* why, bool* lacks) {
  const BodyEnded ended = inchild([&](std::string* text) {
    if (unshare(CLONE_NEWNET) != 0) return 2;
    if (std::system("command -v ip >/dev/null") != 0) return 3;
    // On failure the script's own words are what the child tells.
    FILE* script = popen(("sh " NETNS_SCRIPT " " + layout + " 2>&1 >/dev/null").c_str(), "r");
    char buffer[4096];
    for (size_t got; script && (got = fread(buffer, 1, sizeof buffer, script)) > 0;) {
      text->append(buffer, got);
    }
    const int status = script != nullptr ? pclose(script) : -1;
    if (status == 0) {
      *text = body();
      return 0;
    }
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 77 ? 4 : 6;
  });
  const std::string& text = ended.text;
  const int code = ended.status;
  *lacks = code == 2 || code == 4;
  if (code == 2) *why = "this kernel makes no network namespaces (CONFIG_NET_NS)";
  if (code == 3) *why = "ip (iproute2) is missing, which make test installs";
  if (code == 4) *why = text;
  if (code == 6) *why = "tests/live/netns.sh failed: " + text;
  if (code != 0 && why->empty()) *why = "the namespace's child failed";
  return text;
}

// The live readers answer for the namespace they run in, not for the one
// that mounted /sys.
TEST(Live, PrivateNamespaceReadsAsRecorded) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
  std::string why;
  bool lacks = false;
  const std::string text = innamespace(
      "",
      [] {
        const LiveMachine machine;
        const Known<Link> links = readlinks(machine).value_or(std::vector<Link>());
        const Addresses addresses = bothfamilies(readaddresses(machine));
        IpConfig config(links, addresses);
        config.resolver = readresolver(TestMachine(typical));
        const std::vector<Text> servers = config.resolver.servers.value_or(std::vector<Text>());
        std::vector<Reach> reaches = serverreaches(servers);
        config.gateways = readroutes(machine, &reaches);
        config.servers = placeservers(servers, reaches, *links, addresses.list);
        return withindexes(std::string(namespaceipconfig) + namespacegetmac, *links) + '\0' +
               printed(config, printipconfig) + printed(links, printgetmac);
      },
      &why, &lacks);
  if (lacks) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  const size_t split = text.find('\0');
  ASSERT_NE(split, std::string::npos);
  EXPECT_TRUE(sametext(text.substr(split + 1), text.substr(0, split)));
}

// What the reports show of the network, order aside: the network cards,
// then ipconfig and getmac, each paragraph's lines sorted, and the
// paragraphs sorted.
std::string networkorderaside(const std::string& text) {
  const size_t cards = text.find("Network Card(s):"), hyperv = text.find("Hyper-V Requirements:");
  const size_t start = text.find("\nLinux IP Configuration"),
               end = text.find("\nActive Connections");
  if (cards == std::string::npos || hyperv < cards || start == std::string::npos || end < start) {
    return "no network reports in:\n" + text;
  }
  std::vector<std::string> paragraphs;
  std::istringstream lines(text.substr(cards, hyperv - cards) + "\n" +
                           text.substr(start, end - start));
  std::vector<std::string> paragraph;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) paragraph.push_back(line);
    if (!line.empty() && lines.peek() != EOF) continue;
    std::sort(paragraph.begin(), paragraph.end());
    std::string joined;
    for (const std::string& each : paragraph) joined += each + "\n";
    paragraphs.push_back(joined);
    paragraph.clear();
  }
  std::sort(paragraphs.begin(), paragraphs.end());
  std::string all;
  for (const std::string& each : paragraphs) all += each + "\n";
  return all;
}

// What of the held connections the report leaves out, a line each.
std::string missingrows(const std::string& text, const std::vector<const Loopback*>& held) {
  std::string missing;
  for (const Loopback* loopback : held) {
    for (const LoopbackConnection& c : loopback->connections) {
      const std::string row = c.clientend + std::string(23 - c.clientend.size(), ' ') + c.serverend;
      if (!contains(text, row)) missing += row + "\n";
    }
  }
  return missing;
}

// Connections held open in the namespace, three a family, each between two
// of its addresses, on two links.
bool holdconnections(Loopback* v4, Loopback* v6) {
  if (!v4->listenon("10.3.0.2") || !v6->listenon("2001:db8:3::2")) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v4->connectbetween("10.1.0.2", "10.3.0.2") ||
        !v6->connectbetween("2001:db8:1::2", "2001:db8:3::2")) {
      return false;
    }
  }
  return true;
}

// Runs the body in a namespace of the layout; skips where the machine
// cannot make one, and otherwise expects the body to find nothing wrong.
void expectnothingwrongin(const std::string& layout, const std::function<std::string()>& body) {
  std::string why;
  bool lacks = false;
  const std::string wrong = innamespace(layout, body, &why, &lacks);
  if (lacks) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  if (wrong.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << wrong.substr(6);
  EXPECT_EQ(wrong, "");
}

// Gives the calling process a mount namespace of its own with a sysfs of
// its network namespace, as a container has.
bool ownsysfs() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("sysfs", "/sys", "sysfs", 0, nullptr) == 0;
}

// Where a sandbox refuses netlink sockets (with EAFNOSUPPORT, as systemd's
// RestrictAddressFamilies= does, or EPERM), for every protocol, for the
// routing one or for sock_diag, the older tables and the socket ioctls
// tell the same adapters, addresses, gateways and connections, in a
// container with a /sys of its own.
TEST(Live, NetlinkRefusedReportsTheSameFromTheOlderTables) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
  expectnothingwrongin("plain", [] {
    if (!ownsysfs()) return std::string("SKIP: no sysfs of the namespace's own can be mounted");
    Loopback v4, v6;
    if (!holdconnections(&v4, &v6)) return std::string("no loopback connections");
    const std::string expected = report({});
    std::string wrong;
    if (!contains(expected,
                  "Default Gateway . . . . . . . . . : 2001:db8:1::1\n"
                  "                                       10.1.0.1\n")) {
      wrong += "the namespace's gateway is missing:\n" + expected;
    }
    for (const char* error : {"97", "1"}) {             // EAFNOSUPPORT, EPERM
      for (const char* protocol : {"all", "0", "4"}) {  // NETLINK_ROUTE, NETLINK_SOCK_DIAG
        const std::string refused = report({NONETLINK, error, protocol});
        const std::string under = std::string("nonetlink ") + error + " " + protocol + ": ";
        if (networkorderaside(refused) != networkorderaside(expected)) {
          wrong += under + "not the same network:\n" + networkorderaside(refused) +
                   "instead of:\n" + networkorderaside(expected);
        }
        const std::string missing = missingrows(refused, {&v4, &v6});
        if (!missing.empty()) wrong += under + "connections missing:\n" + missing;
      }
    }
    return wrong;
  });
}

// Where netlink is refused, the connections come from /proc's tables, read
// a page at a time while connections come and go beside the run: a row that
// moves between two reads is read twice, and listed once. The tables hold
// some hundred rows, so that each is read in many pieces.
TEST(Live, ConnectionsThatComeAndGoAreListedOnce) {
  if (!canopen(1024)) GTEST_SKIP() << "400 connections need more open files than the limit allows";
  Loopback held, churned;
  ASSERT_TRUE(held.listen(false) && churned.listen(false));
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(held.connect(false, nullptr));
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    while (!stop) {
      for (int i = 0; i < 20 && !stop; ++i) churned.connect(false, nullptr);
      churned.reset();
    }
  });
  std::string repeated;
  for (int run = 0; run < 6; ++run) {
    std::set<std::string> rows;
    std::istringstream lines(report({NONETLINK, "97", "all"}));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  TCP    ", 0) != 0 || contains(line, "unavailable")) continue;
      if (!rows.insert(line).second) repeated += line + "\n";
    }
  }
  stop = true;
  churn.join();
  EXPECT_EQ(repeated, "");
}

// A link whose message is bigger than the kernel's usual 32 KiB answer, as
// one with many long alternative names, and every link after it, is listed.
TEST(Live, LinksWithManyLongAltnamesAreAllListed) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
  expectnothingwrongin("plain", [] {
    const LiveMachine machine;
    const Known<Link> before = readlinks(machine);
    if (!before) return std::string("the namespace's links cannot be read");
    FILE* const batch = popen("ip -batch - 2>&1", "w");
    if (batch == nullptr) return std::string("no ip");
    for (int i = 0; i < 18 + 280; ++i) {
      const std::string name = std::to_string(i) + std::string(120, 'a');
      std::fprintf(batch, "link property add dev %s altname %s\n", i < 18 ? "lo" : "v1",
                   name.c_str());
    }
    if (pclose(batch) != 0) return std::string("SKIP: this kernel or ip gives links no altnames");
    const Known<Link> after = readlinks(machine);
    std::string wrong;
    if (!after || after->size() != before->size()) {
      wrong = "links before: " + std::to_string(before->size()) +
              ", after: " + (after ? std::to_string(after->size()) : "unavailable") + "\n";
    }
    return wrong;
  });
}

// A user of a /proc mounted hidepid=invisible,subset=pid (systemd's
// ProcSubset=pid), where /proc/net is hidden, with sock_diag refused: the
// connections come from /proc/self/net. Without /proc at all they are
// unavailable, which the report says.
TEST(Live, ConnectionsOfAUserUnderHiddenProcWithoutSockDiag) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's runtime needs the /proc that this test hides";
#endif
  expectnothingwrongin("plain", [] {
    Loopback v4, v6;
    if (!holdconnections(&v4, &v6)) return std::string("no loopback connections");
    std::string wrong;
    for (const bool noproc : {false, true}) {
      char path[] = "/tmp/qelinfo-hidden-XXXXXX";
      const int output = mkstemp(path);
      if (output < 0) return std::string("no temporary file");
      unlink(path);
      const pid_t pid = fork();
      if (pid == 0) {
        // A /proc of this mount namespace's own, then the user's rights.
        const bool mounted =
            unshare(CLONE_NEWNS) == 0 &&
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            (noproc ? mount("none", "/proc", "tmpfs", 0, nullptr)
                    : mount("proc", "/proc", "proc", 0, "hidepid=invisible,subset=pid")) == 0;
        if (!mounted) _exit(77);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(78);
        dup2(output, STDOUT_FILENO);
        becomeprogram({NONETLINK, "97", "4", QELINFO_NATIVE}, nopauses);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      std::string text(1 << 16, '\0');
      text.resize(
          static_cast<size_t>(std::max<ssize_t>(0, pread(output, &text[0], text.size(), 0))));
      close(output);
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (code == 77) return std::string("SKIP: this kernel mounts no /proc with subset=pid");
      if (code == 127) return std::string("SKIP: the user nobody cannot run the program here");
      if (code != 0) return "the run ended with " + std::to_string(code) + ":\n" + text;
      const bool listed = contains(text, "\nIPv4 connections: unavailable\n") &&
                          contains(text, "\nIPv6 connections: unavailable\n");
      if (noproc && !listed) wrong += "without /proc, no word of the connections:\n" + text;
      if (!noproc) wrong += missingrows(text, {&v4, &v6});
    }
    return wrong;
  });
}

// A namespace entered without its own /sys (nsenter --net, unshare -n)
// sees the host's, where a link of the host's card's name and index is the
// host's card, not this namespace's link: no card of the host is shown.
TEST(Live, AnotherNamespacesSysfsShowsNoCardOfItsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
  const LiveMachine machine;
  Known<Link> links = readlinks(machine);
  ASSERT_TRUE(links.has_value());
  marksysfs(machine, &*links);
  const auto card = std::find_if(links->begin(), links->end(), [&](const Link& link) {
    return link.index <= 32 && link.sysfs == SysfsEntry::own && link.hasdevice == true;
  });
  if (card == links->end()) GTEST_SKIP() << "this machine has no network card of a low index";
  const std::string driver = card->device.value_or(Device{}).driver.bytes();
  expectnothingwrongin("bare", [&] {
    // A veth of the card's name and index, whose peer lies in a namespace
    // of its own, so that this one holds no other link.
    const pid_t other = fork();
    if (other == 0) {
      if (unshare(CLONE_NEWNET) == 0) pause();
      _exit(1);
    }
    usleep(100000);
    const std::string add = "ip link add " + card->name.bytes() + " index " +
                            std::to_string(card->index) + " type veth peer name qpeer netns " +
                            std::to_string(other);
    const bool made = std::system(add.c_str()) == 0;
    const std::string text = made ? report({}) : "";
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    if (!made) return "cannot make " + add;
    std::string wrong;
    if (!contains(text, "\nNetwork Card(s):           0 NIC(s) Installed.\n")) {
      wrong += "a card:\n" + text;
    }
    if (!driver.empty() && contains(text, driver)) wrong += "the host's " + driver + ":\n" + text;
    return wrong;
  });
}

}  // namespace
}  // namespace reports
