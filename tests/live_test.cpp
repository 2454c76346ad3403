// The live readers on this machine, and in private network namespaces that
// the tests make.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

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
  const SystemInfo info = readsysteminfo("");
  EXPECT_EQ(info.hostname.bytes(), name);
  EXPECT_EQ(info.processors.count, sysconf(_SC_NPROCESSORS_ONLN));
}

// A directory made now was born now, where the file system keeps birth times.
TEST(Live, InstallDateIsTheRootDirectorysBirth) {
  char directory[] = "/tmp/qelinfo-birth-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const auto born = readinstalldate(directory);
  rmdir(directory);
  if (!born) GTEST_SKIP() << "this file system records no birth times";
  EXPECT_LE(std::abs(std::difftime(*born, std::time(nullptr))), 60);
}

// Without root no namespace can be made, but this one's links can be read:
// there is always a loopback link, and it holds 127.0.0.1 once it is up.
TEST(Live, ReadsThisNamespacesLinksAndAddresses) {
  const std::vector<Link> links = readlinks();
  const auto lo =
      std::find_if(links.begin(), links.end(), [](const Link& link) { return link.type == 772; });
  ASSERT_NE(lo, links.end());
  bool localhost = false;
  for (const Address& address : readaddresses()) {
    localhost = localhost || (address.index == lo->index && address.text == "127.0.0.1");
  }
  EXPECT_EQ(localhost, (lo->flags & IFF_UP) != 0) << lo->name.bytes();
}

TEST(Live, TimeZoneFollowsTz) {
  const char* const before = std::getenv("TZ");
  const std::string saved = before != nullptr ? before : "";
  const struct {
    const char* tz;
    const char* shown;
  } cases[] = {{"Asia/Kolkata", "(UTC+05:30) Asia/Kolkata"}, {"XYZ-3", "(UTC+03:00) XYZ"}};
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    const std::string text = printed(readsysteminfo(""), printsysteminfo);
    EXPECT_TRUE(contains(text, std::string("\nTime Zone:                 ") + c.shown + "\n"))
        << text;
  }
  before != nullptr ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

// Enough connections for several reads of /proc/net/tcp and tcp6, which the
// kernel hands out about a page at a time.
TEST(Live, ListsEveryConnectionOfABusyTable) {
  Loopback v4, v6;
  ASSERT_TRUE(v4.listen(false));
  ASSERT_TRUE(v6.listen(true));
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(v4.connect(false, nullptr));
    ASSERT_TRUE(v6.connect(true, nullptr));
  }
  const std::string diag = printed(readconnections, printnetstat);
  const std::string proc =
      printed([](const ConnectionSink& sink) { readproctcp("", sink); }, printnetstat);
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
}

// Runs the body in a child of its own network namespace, laid out by
// tests/netns.sh, and returns what it wrote.
std::string innamespace(const std::function<std::string()>& body, std::string* why) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    if (std::system("sh " NETNS_SCRIPT " >/dev/null 2>&1") != 0) _exit(3);
    const std::string text = body();
    const bool written =
        write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 4);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 2) *why = "no network namespace can be made here";
  if (code == 3) *why = "tests/netns.sh failed: it needs ip (iproute2), veth and tun";
  if (code != 0 && why->empty()) *why = "the namespace's child failed";
  return text;
}

// The live readers answer for the namespace they run in, not for the one
// that mounted /sys.
TEST(Live, PrivateNamespaceReadsAsRecorded) {
  if (geteuid() != 0) GTEST_SKIP() << "making a network namespace needs root";
  std::string why;
  const std::string text = innamespace(
      [] {
        return printed(readipconfig(typical), printipconfig) +
               printed(physicaladdresses(readlinks()), printgetmac);
      },
      &why);
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_EQ(text, std::string(namespaceipconfig) + namespacegetmac);
}

}  // namespace
}  // namespace reports
