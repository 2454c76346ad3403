// The Linux reports: their readers against fixture trees, then live.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files.h"
#include "getmac.h"
#include "ipconfig.h"
#include "netstat.h"
#include "systeminfo.h"

namespace reports {
namespace {

const std::string typical = FIXTURES "/typical";
const std::string malformed = FIXTURES "/malformed";
const std::string missing = FIXTURES "/no-such-root";

template <typename T, typename Print>
std::string printed(const T& data, Print print) {
  std::ostringstream out;
  print(data, out);
  return out.str();
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SystemInfo, ReadsATypicalMachine) {
  const SystemInfo info = readsysteminfo(typical);
  EXPECT_EQ(info.hostname, "fixture-host");
  EXPECT_EQ(info.osname, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(info.osversion, "6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)");
  EXPECT_EQ(info.processors, 2);
  ASSERT_EQ(info.models.size(), 1u);
  EXPECT_EQ(info.models[0], "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  EXPECT_EQ(info.totalkb, 8038912);
  EXPECT_EQ(info.availablekb, 4194304);
  EXPECT_EQ(info.boottime, 1765800000);
  EXPECT_EQ(info.timezone, "Europe/Berlin");

  const std::string text = printed(info, printsysteminfo);
  EXPECT_TRUE(contains(text, "\nHost Name:                 fixture-host\n")) << text;
  EXPECT_TRUE(contains(text,
                       "\nProcessor(s):              2 Processor(s) Installed.\n"
                       "                           [01]: Intel(R) Core(TM)"))
      << text;
  EXPECT_TRUE(contains(text, "\nTotal Physical Memory:     7,850 MB\n")) << text;
  EXPECT_TRUE(contains(text, "\nAvailable Physical Memory: 4,096 MB\n")) << text;
}

TEST(SystemInfo, MarksMissingAndMalformedFieldsUnavailable) {
  for (const std::string& root : {missing, malformed}) {
    const SystemInfo info = readsysteminfo(root);
    EXPECT_EQ(info.hostname, "") << root;
    EXPECT_EQ(info.osname, "") << root;
    EXPECT_FALSE(info.totalkb.has_value()) << root;
    EXPECT_FALSE(info.availablekb.has_value()) << root;
    EXPECT_FALSE(info.boottime.has_value()) << root;
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, "Host Name:                 unavailable\n")) << text;
    EXPECT_TRUE(contains(text, "Total Physical Memory:     unavailable\n")) << text;
    EXPECT_TRUE(contains(text, "System Boot Time:          unavailable\n")) << text;
  }
  // A processor entry without a model still counts.
  EXPECT_EQ(readsysteminfo(malformed).processors, 1);
  EXPECT_TRUE(readsysteminfo(malformed).models.empty());
}

TEST(IpConfig, FindsDefaultGatewaysAndNameServers) {
  const std::vector<Gateway> gateways = readgateways(typical);
  ASSERT_EQ(gateways.size(), 2u);
  EXPECT_EQ(gateways[0].interface, "eth0");
  EXPECT_EQ(gateways[0].address, "192.168.1.1");
  EXPECT_EQ(gateways[1].interface, "eth0");
  EXPECT_EQ(gateways[1].address, "fe80::1");
  EXPECT_EQ(readdnsservers(typical), (std::vector<std::string>{"192.168.1.1", "2001:db8::53"}));
}

TEST(IpConfig, SkipsMalformedLinesAndMissingFiles) {
  const std::vector<Gateway> gateways = readgateways(malformed);
  ASSERT_EQ(gateways.size(), 1u);
  EXPECT_EQ(gateways[0].address, "192.168.1.1");
  EXPECT_EQ(readdnsservers(malformed), std::vector<std::string>{"10.0.0.53"});
  EXPECT_TRUE(readgateways(missing).empty());
  EXPECT_TRUE(readdnsservers(missing).empty());
}

TEST(IpConfig, PrintsEachInterfaceWithItsAddresses) {
  IpConfig config;
  Interface eth0;
  eth0.name = "eth0";
  eth0.up = true;
  eth0.ipv4 = {"192.168.1.5"};
  eth0.masks = {"255.255.255.0"};
  eth0.ipv6 = {"fe80::5"};
  eth0.gateways = {"192.168.1.1", "fe80::1"};
  config.interfaces = {eth0};
  config.dnsservers = {"192.168.1.1"};
  EXPECT_EQ(printed(config, printipconfig),
            "\nLinux IP Configuration\n\n"
            "Ethernet adapter eth0:\n\n"
            "   Media State . . . . . . . . . . . : Up\n"
            "   IPv6 Address. . . . . . . . . . . : fe80::5\n"
            "   IPv4 Address. . . . . . . . . . . : 192.168.1.5\n"
            "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
            "   Default Gateway . . . . . . . . . : 192.168.1.1\n"
            "                                       fe80::1\n"
            "\n"
            "   DNS Servers . . . . . . . . . . . : 192.168.1.1\n");
}

TEST(GetMac, ListsWellFormedNonZeroAddresses) {
  const std::vector<PhysicalAddress> typicals = readphysicaladdresses(typical);
  ASSERT_EQ(typicals.size(), 2u);
  EXPECT_EQ(typicals[0].address, "3C-52-82-0A-BC-DE");
  EXPECT_EQ(typicals[0].interface, "eth0");
  EXPECT_EQ(typicals[1].address, "A4-C3-F0-12-34-56");
  EXPECT_EQ(typicals[1].interface, "wlan0");
  EXPECT_TRUE(contains(printed(typicals, printgetmac), "\n3C-52-82-0A-BC-DE   eth0\n"));

  const std::vector<PhysicalAddress> malformeds = readphysicaladdresses(malformed);
  ASSERT_EQ(malformeds.size(), 1u);
  EXPECT_EQ(malformeds[0].address, "3C-52-82-0A-BC-DF");
  EXPECT_TRUE(readphysicaladdresses(missing).empty());
}

TEST(NetStat, ListsConnectionsButNotListeningSockets) {
  const std::vector<Connection> connections = readconnections(typical);
  ASSERT_EQ(connections.size(), 3u);
  EXPECT_EQ(connections[0].local, "192.168.1.5:54000");
  EXPECT_EQ(connections[0].foreign, "34.216.184.93:443");
  EXPECT_EQ(connections[0].state, "ESTABLISHED");
  EXPECT_EQ(connections[1].state, "TIME_WAIT");
  EXPECT_EQ(connections[2].local, "[::1]:8080");
  EXPECT_EQ(connections[2].foreign, "[::1]:45474");
  EXPECT_TRUE(contains(printed(connections, printnetstat),
                       "\n  TCP    192.168.1.5:54000      34.216.184.93:443      ESTABLISHED\n"));

  const std::vector<Connection> malformeds = readconnections(malformed);
  ASSERT_EQ(malformeds.size(), 1u);
  EXPECT_EQ(malformeds[0].local, "127.0.0.1:3306");
  EXPECT_TRUE(readconnections(missing).empty());
}

// The machine that runs the tests.
TEST(Live, HostNameIsTheKernels) {
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(readsysteminfo("").hostname, name);
}

TEST(Live, ListsTheLoopbackInterface) {
  const std::string text = printed(readipconfig(""), printipconfig);
  EXPECT_TRUE(contains(text, "Loopback adapter lo:")) << text;
  EXPECT_TRUE(contains(text, ": 127.0.0.1\n")) << text;
}

TEST(Live, ListsEveryNonZeroPhysicalAddress) {
  const std::string text = printed(readphysicaladdresses(""), printgetmac);
  for (const std::string& name : listdirectory("", "/sys/class/net")) {
    std::ifstream in("/sys/class/net/" + name + "/address");
    std::string address;
    if (!(in >> address) || address == "00:00:00:00:00:00" || address.size() != 17) continue;
    for (char& c : address) c = c == ':' ? '-' : static_cast<char>(std::toupper(c));
    EXPECT_TRUE(contains(text, address + "   " + name + "\n")) << name << "\n" << text;
  }
}

TEST(Live, ShowsALoopbackConnectionBothWays) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int server = accept(listener, nullptr, nullptr);
  sockaddr_in mine{};
  length = sizeof mine;
  getsockname(client, reinterpret_cast<sockaddr*>(&mine), &length);

  const std::string listening = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  const std::string client_end = "127.0.0.1:" + std::to_string(ntohs(mine.sin_port));
  bool outward = false, inward = false;
  for (const Connection& c : readconnections("")) {
    EXPECT_FALSE(c.local == listening && c.state == "LISTENING");
    outward =
        outward || (c.local == client_end && c.foreign == listening && c.state == "ESTABLISHED");
    inward =
        inward || (c.local == listening && c.foreign == client_end && c.state == "ESTABLISHED");
  }
  EXPECT_TRUE(outward);
  EXPECT_TRUE(inward);
  close(server);
  close(client);
  close(listener);
}

}  // namespace
}  // namespace reports
