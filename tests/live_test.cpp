// The live readers on this machine, and in private network namespaces that
// the tests make.
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "child.h"
#include "facts/boottime.h"
#include "facts/mounts.h"
#include "facts/proctcp.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
#include "loopback.h"
#include "namespace_texts.h"
#include "reports/getmac.h"
#include "reports/ipconfig.h"
#include "reports/netstat.h"
#include "reports/systeminfo.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// The machine that runs the tests.
TEST(Live, HostNameAndProcessorsAreTheKernels) {
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  const SystemInfo info = readsysteminfo("", utcenvironment());
  EXPECT_EQ(info.hostname.bytes(), name);
  EXPECT_EQ(info.processors.count, sysconf(_SC_NPROCESSORS_ONLN));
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
  const auto born = readinstalldate(directory);
  rmdir(directory);
  if (!born) GTEST_SKIP() << "this file system records no birth times";
  // File times come from a coarser clock, up to a tick behind.
  EXPECT_GE(*born, before - 1);
  EXPECT_LE(*born, after);
}

// Without root no namespace can be made, but this one's links can be read:
// there is always a loopback link, and it holds 127.0.0.1 once it is up.
TEST(Live, ReadsThisNamespacesLinksAndAddresses) {
  const Known<Link> read = readlinks();
  ASSERT_TRUE(read.has_value());
  const std::vector<Link>& links = *read;
  const auto lo =
      std::find_if(links.begin(), links.end(), [](const Link& link) { return link.type == 772; });
  ASSERT_NE(lo, links.end());
  bool localhost = false;
  const Known<Address> addresses = readaddresses();
  ASSERT_TRUE(addresses.has_value());
  for (const Address& address : *addresses) {
    localhost = localhost || (address.index == lo->index && address.text == "127.0.0.1");
  }
  EXPECT_EQ(localhost, (lo->flags & IFF_UP) != 0) << lo->name.bytes();
}

// The program's report, run with TZ set for it and the pauses skipped (the
// sanitizer build's runtime must let the shim come first).
std::string reportwithtz(const std::string& tz) {
  Child child;
  child.argv = {QELINFO_NATIVE};
  child.environment = {"TZ=" + tz, "LD_PRELOAD=" NOSLEEP, "ASAN_OPTIONS=verify_asan_link_order=0"};
  const Ended ended = runchild(child);
  EXPECT_EQ(ended.status, 0) << tz;
  return ended.output;
}

// The zone's name from TZ, and its offset from the C library, which TZ
// sets as well; the boot time is shown in that zone.
TEST(Live, TimeZoneFollowsTz) {
  const struct {
    const char* tz;
    long offset;
    const char* shown;
  } cases[] = {{"Asia/Kolkata", 19800, "(UTC+05:30) Asia/Kolkata"},
               {"XYZ-3", 10800, "(UTC+03:00) XYZ"}};
  const auto booted = readboottime("");
  ASSERT_TRUE(booted.has_value());
  for (const auto& c : cases) {
    const std::string text = reportwithtz(c.tz);
    EXPECT_TRUE(contains(text, std::string("\nTime Zone:                 ") + c.shown + "\n"))
        << text;
    const std::time_t local = *booted + c.offset;
    std::tm fields{};
    char boot[32];
    std::strftime(boot, sizeof boot, "%Y-%m-%d, %H:%M:%S", gmtime_r(&local, &fields));
    EXPECT_TRUE(contains(text, std::string("\nSystem Boot Time:          ") + boot + "\n"))
        << c.tz << ": " << text.substr(0, 800);
  }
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
  Loopback v4, v6;
  ASSERT_TRUE(v4.listen(false));
  if (ipv6) {
    ASSERT_TRUE(v6.listen(true));
  }
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(v4.connect(false, nullptr));
    ASSERT_TRUE(ipv6 ? v6.connect(true, nullptr) : v4.connect(false, nullptr));
  }
  const std::string diag = printed(diagconnections, printnetstat);
  const std::string proc = printed(proctables(""), printnetstat);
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
// tests/netns.sh, and returns what it wrote. Where the namespace cannot be
// had, says why and whether the machine lacks it (a skip) or the test's own
// setup failed.
std::string innamespace(const std::function<std::string()>& body, std::string* why, bool* lacks) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    if (std::system("command -v ip >/dev/null") != 0) _exit(3);
    // On failure the script's own words are what the child writes.
    FILE* script = popen("sh " NETNS_SCRIPT " 2>&1 >/dev/null", "r");
    std::string text;
    char buffer[4096];
    for (size_t got; script && (got = fread(buffer, 1, sizeof buffer, script)) > 0;) {
      text.append(buffer, got);
    }
    const int status = script != nullptr ? pclose(script) : -1;
    const bool laidout = status == 0;
    if (laidout) text = body();
    const bool written =
        write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool kernellacks = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 77;
    _exit(laidout ? (written ? 0 : 5) : kernellacks ? 4 : 6);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  *lacks = code == 2 || code == 4;
  if (code == 2) *why = "this kernel makes no network namespaces (CONFIG_NET_NS)";
  if (code == 3) *why = "ip (iproute2) is missing, which make test installs";
  if (code == 4) *why = text;
  if (code == 6) *why = "tests/netns.sh failed: " + text;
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
      [] {
        const std::vector<Link> links = readlinks().value_or(std::vector<Link>());
        return withindexes(std::string(namespaceipconfig) + namespacegetmac, links) + '\0' +
               printed(readipconfig(links, readaddresses(), readgateways(), typical, nullptr),
                       printipconfig) +
               printed(Known<PhysicalAddress>(physicaladdresses(links)), printgetmac);
      },
      &why, &lacks);
  if (lacks) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  const size_t split = text.find('\0');
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(text.substr(split + 1), text.substr(0, split));
}

}  // namespace
}  // namespace reports
