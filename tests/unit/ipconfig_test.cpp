// ipconfig's words and layout, on facts from fixture trees, recorded
// netlink dumps and plain structs.
#include "reports/ipconfig.h"

#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <net/if.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "facts/resolver.h"
#include "facts/rtnetlink.h"
#include "facts/snapshot.h"
#include "facts/sysfs.h"
#include "namespace_texts.h"
#include "recorded_sources.h"
#include "reports/batches.h"
#include "reports/getmac.h"
#include "sametext.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// ipconfig's report of the links, addresses and gateways, with the name
// servers of the tree's resolv.conf, each on the link that the routes
// reach it by: by default, none.
IpConfig ipconfigof(const Known<Link>& links, const Addresses& addresses, Known<Gateway> gateways,
                    const std::string& root, const std::string& routes = "") {
  IpConfig config(links, addresses);
  config.gateways = std::move(gateways);
  config.resolver = readresolver(TestMachine(root));
  if (config.resolver.servers) {
    std::vector<Reach> reaches = serverreaches(*config.resolver.servers);
    decodereaches(routes, &reaches);
    config.servers = placeservers(*config.resolver.servers, reaches,
                                  links.value_or(std::vector<Link>()), addresses.list);
  }
  return config;
}

// Labels are not links, a multipath default lists each hop, an IPv4 default
// may go through an IPv6 router, the same router at two metrics is one
// gateway, and defaults of other tables or for other sources are left out.
TEST(IpConfig, RecordedNamespaceReadsAsIpAndIpRouteShowIt) {
  Known<Link> links(std::in_place);
  Known<Address> addresses(std::in_place);
  std::vector<Gateway> gateways;
  decodelinks(recorded("links"), &*links);
  decodeaddresses(recorded("addresses"), &*addresses);
  decodegateways(recorded("routes"), &gateways);
  uniquegateways(&gateways);
  const Addresses both = bothfamilies(addresses);
  const IpConfig config = ipconfigof(links, both, gateways, typical, recorded("routes"));
  EXPECT_TRUE(sametext(printed(config, printipconfig), withindexes(namespaceipconfig, *links)));
  EXPECT_TRUE(sametext(printed(links, printgetmac), namespacegetmac));
  // Gateways that could not be read leave each adapter's name servers.
  const IpConfig nogateways =
      ipconfigof(links, both, Known<Gateway>(), typical, recorded("routes"));
  const std::string text = printed(nogateways, printipconfig);
  EXPECT_TRUE(contains(text,
                       "   Subnet Mask . . . . . . . . . . . : 255.255.0.0\n"
                       "   Default Gateways. . . . . . . . . : unavailable\n"
                       "   DNS Servers . . . . . . . . . . . : 192.168.1.1\n"))
      << text;
  // The veths and the tunnel name their kind; the loopback link has none.
  for (const Link& link : *links) {
    EXPECT_EQ(link.isvirtual, link.name.bytes() != "lo") << link.index;
  }
}

// Where resolv.conf is there but cannot be read, the suffix and the servers
// are unavailable, not the resolver's defaults.
TEST(IpConfig, AnUnreadableResolverIsUnavailable) {
  Known<Link> links(std::in_place);
  links->push_back({2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""});
  const Known<Address> addresses(std::in_place);
  const std::string text =
      printed(ipconfigof(links, bothfamilies(addresses), Known<Gateway>(std::in_place),
                         fixtures + "/unreadable"),
              printipconfig);
  EXPECT_TRUE(contains(text, "   Connection-specific DNS Suffix  . : unavailable\n")) << text;
  EXPECT_TRUE(contains(text, "   DNS Servers . . . . . . . . . . . : unavailable\n")) << text;
  EXPECT_TRUE(contains(text, "   DNS Search Suffixes . . . . . . . : unavailable\n")) << text;
}

// A configuration given no links nor addresses, nor anything else, says
// that each could not be read, in the machine's block.
TEST(IpConfig, AConfigOfNothingSaysSo) {
  const facts::Known<facts::Link> nolinks;
  const facts::Addresses noaddresses;
  EXPECT_EQ(printed(IpConfig(nolinks, noaddresses), printipconfig),
            "\nLinux IP Configuration\n\n"
            "   DNS Search Suffixes . . . . . . . : unavailable\n"
            "   Network Adapters. . . . . . . . . : unavailable\n"
            "   DNS Servers . . . . . . . . . . . : unavailable\n");
}

// The search list is the machine's: it stands once, under the heading,
// with a blank line before the first adapter. Name servers that no route
// reaches stand nowhere, neither there nor on an adapter.
TEST(IpConfig, TheSearchListUnderTheHeadingAndUnreachedServersNowhere) {
  Known<Link> links(std::in_place);
  links->push_back({1, Text("lo"), 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ""});
  links->push_back({2, Text("eth0"), 1, IFF_UP, ""});
  const std::string text = printed(
      ipconfigof(links, bothfamilies(Known<Address>(std::in_place)), {}, typical), printipconfig);
  ASSERT_EQ(text.rfind(typicalipconfigheading + "\nLoopback adapter lo:\n", 0), 0u) << text;
  EXPECT_EQ(text.find("DNS Servers", typicalipconfigheading.size()), std::string::npos) << text;
  EXPECT_EQ(text.find("Search List", typicalipconfigheading.size()), std::string::npos) << text;
}

// Older kernels list links in no order of their indexes: each adapter still
// shows its own address and gateway, in the links' order.
TEST(IpConfig, LinksNotInIndexOrder) {
  Known<Link> links(std::in_place);
  Known<Address> addresses(std::in_place);
  for (const int index : {5, 2, 9}) {
    links->push_back({index, Text("v" + std::to_string(index)), 1, IFF_UP | IFF_RUNNING, ""});
  }
  for (const int index : {9, 2, 5}) {
    addresses->push_back(address(index, "10.0.0." + std::to_string(index), 24));
  }
  const Known<Gateway> gateways(std::vector<Gateway>{gateway(2, "10.0.0.1")});
  const std::string text =
      printed(ipconfigof(links, bothfamilies(addresses), gateways, typical), printipconfig);
  std::string expected = typicalipconfigheading;
  for (const int index : {5, 2, 9}) {
    expected += "\nEthernet adapter v" + std::to_string(index) +
                ":\n\n   Connection-specific DNS Suffix  . : example.lan\n"
                "   IPv4 Address. . . . . . . . . . . : 10.0.0." +
                std::to_string(index) +
                "\n   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
                "   Default Gateway . . . . . . . . . : " +
                (index == 2 ? "10.0.0.1" : "") + "\n";
  }
  EXPECT_TRUE(sametext(text.substr(0, expected.size()), expected));
}

TEST(IpConfig, AdapterWordsAndAddressKinds) {
  Known<Link> links(std::vector<Link>(5));
  const unsigned up = IFF_UP | IFF_RUNNING;
  (*links)[0] = {1, Text("lo"), 772, 0x8, ""};   // ARPHRD_LOOPBACK
  (*links)[1] = {2, Text("eth0"), 1, up, ""};    // ARPHRD_ETHER
  (*links)[2] = {3, Text("wlan0"), 1, up, ""};   // Wireless where sysfs says so.
  (*links)[3] = {4, Text("wg0"), 65534, 0, ""};  // ARPHRD_NONE
  (*links)[4] = {5, Text("ppp0"), 512, 0, ""};   // ARPHRD_PPP
  const Known<Address> none;
  // Each adapter's word, with wireless links as sysfs marks them, where
  // the paths given cannot be looked at.
  const auto kinds = [&](const std::set<std::string>& blind = {}) {
    Known<Link> marked = links;
    TestMachine machine(typical);
    machine.unknown = blind;
    marksysfs(machine, &*marked);
    std::istringstream text(
        printed(ipconfigof(marked, bothfamilies(none), {}, typical), printipconfig));
    std::vector<std::string> words;
    for (std::string line; std::getline(text, line);) {
      const size_t at = line.find(" adapter ");
      if (at != std::string::npos) words.push_back(line.substr(0, at));
    }
    return words;
  };
  EXPECT_EQ(kinds(),
            (std::vector<std::string>{"Loopback", "Ethernet", "Wireless LAN", "Tunnel", "PPP"}));
  // sysfs of another namespace may hold a wlan0 of its own, at another
  // index; a virtual link is no wireless one, whatever sysfs holds.
  (*links)[2].index = 9;
  EXPECT_EQ(kinds()[2], "Ethernet");
  (*links)[2].index = 3;
  (*links)[2].isvirtual = true;
  EXPECT_EQ(kinds()[2], "Ethernet");
  (*links)[2].isvirtual = false;
  // Where the entry that tells a wireless device cannot be looked at, the
  // adapter's word is unknown, never Ethernet's.
  EXPECT_EQ(kinds({"/sys/class/net/wlan0/phy80211"})[2], "unavailable");
  EXPECT_EQ(kinds({"/sys/class/net/eth0/wireless"})[1], "unavailable");
  marksysfs(TestMachine(typical), &*links);
  // A link whose address sysfs tells otherwise, sorting before its own or
  // after, is not the link that sysfs holds; where the address cannot be
  // read, nor the wireless entry looked at, whether it is wireless is unknown.
  const std::string own("\x52\x54\x00\x12\x34\x56", 6);
  for (const char* other : {"00:00:00:00:00:01\n", "ff:ff:ff:ff:ff:fe\n"}) {
    TestMachine machine(typical);
    machine.replaced["/sys/class/net/eth0/address"] = other;
    std::vector<Link> eth0 = {{2, Text("eth0"), 1, up, own}};
    marksysfs(machine, &eth0);
    EXPECT_EQ(eth0[0].sysfs, SysfsEntry::another) << other;
  }
  TestMachine unreadable(typical);
  unreadable.refused.insert("/sys/class/net/eth0/address");
  unreadable.unknown = {"/sys/class/net/eth0/wireless"};
  std::vector<Link> eth0 = {{2, Text("eth0"), 1, up, own}};
  marksysfs(unreadable, &eth0);
  EXPECT_EQ(eth0[0].sysfs, SysfsEntry::unknown);
  EXPECT_EQ(eth0[0].wireless, std::nullopt);

  // IPv6 addresses sort into global, temporary (privacy) and link-local
  // (fe80::/10, which fec0:: is past), each kind in the kernel's order,
  // then IPv4 ones with their masks. Each address shows on its own link.
  // IPv6 gateways come before IPv4 ones, whatever order the routes gave.
  const Known<Address> addresses =
      std::vector<Address>{address(2, "2001:db8::5", 64),
                           address(2, "10.0.0.2", 20),
                           address(2, "2001:db8::9a", 64, IFA_F_TEMPORARY),
                           address(2, "2001:db8::9b", 64, IFA_F_TEMPORARY),
                           address(2, "febf::1", 64),
                           address(2, "fe80::a", 64, IFA_F_TEMPORARY),
                           address(2, "fec0::1", 64),
                           address(2, "fe8::1", 64),
                           address(3, "10.0.0.3", 32),
                           address(7, "10.0.0.7", 24)};
  const Known<Gateway> gateways =
      std::vector<Gateway>{gateway(2, "10.0.0.1"), gateway(2, "fe80::1"), gateway(2, "10.0.0.9")};
  const std::string text =
      printed(ipconfigof(links, bothfamilies(addresses), gateways, typical), printipconfig);
  EXPECT_TRUE(contains(text,
                       "\nEthernet adapter eth0:\n\n"
                       "   Connection-specific DNS Suffix  . : example.lan\n"
                       "   IPv6 Address. . . . . . . . . . . : 2001:db8::5\n"
                       "   IPv6 Address. . . . . . . . . . . : fec0::1\n"
                       "   IPv6 Address. . . . . . . . . . . : fe8::1\n"
                       "   Temporary IPv6 Address. . . . . . : 2001:db8::9a\n"
                       "   Temporary IPv6 Address. . . . . . : 2001:db8::9b\n"
                       "   Link-local IPv6 Address . . . . . : febf::1%2\n"
                       "   Link-local IPv6 Address . . . . . : fe80::a%2\n"
                       "   IPv4 Address. . . . . . . . . . . : 10.0.0.2\n"
                       "   Subnet Mask . . . . . . . . . . . : 255.255.240.0\n"
                       "   Default Gateway . . . . . . . . . : fe80::1%2\n"
                       "                                       10.0.0.1\n"
                       "                                       10.0.0.9\n"
                       "\nWireless LAN adapter wlan0:\n\n"
                       "   Connection-specific DNS Suffix  . : example.lan\n"
                       "   IPv4 Address. . . . . . . . . . . : 10.0.0.3\n"
                       "   Subnet Mask . . . . . . . . . . . : 255.255.255.255\n"
                       "   Default Gateway . . . . . . . . . : \n"))
      << text;
  EXPECT_FALSE(contains(text, "10.0.0.7")) << text;
}

// Each prefix length's mask, at the edges of the range too: no bit, one,
// all but one, all, and a length past IPv4's, which netlink may hand over.
TEST(IpConfig, EachPrefixLengthsMask) {
  const struct {
    int prefix;
    std::string mask;
  } cases[] = {{0, "0.0.0.0"},          {1, "128.0.0.0"},        {9, "255.128.0.0"},
               {31, "255.255.255.254"}, {32, "255.255.255.255"}, {33, "255.255.255.255"}};
  Known<Link> links(std::in_place);
  links->push_back({2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""});
  for (const auto& c : cases) {
    const Known<Address> addresses(std::vector<Address>{address(2, "10.0.0.2", c.prefix)});
    const std::string text =
        printed(ipconfigof(links, bothfamilies(addresses), {}, typical), printipconfig);
    EXPECT_TRUE(contains(text,
                         "   IPv4 Address. . . . . . . . . . . : 10.0.0.2\n"
                         "   Subnet Mask . . . . . . . . . . . : " +
                             c.mask + "\n"))
        << c.prefix << "\n"
        << text;
  }
}

// Thousands of links, their addresses handed over in another order than
// the links', and each router named twice: every address shows under its
// own link, and every gateway once.
TEST(IpConfig, ThousandsOfLinksEachWithItsOwn) {
  const int count = 3000;
  Known<Link> links(std::in_place);
  Known<Address> addresses(std::in_place);
  std::vector<Gateway> gateways;
  const auto ipv4 = [](int k) {
    return "10." + std::to_string(k / 256) + "." + std::to_string(k % 256) + ".1";
  };
  for (int k = 0; k < count; ++k) {
    links->push_back({k + 1, Text("v" + std::to_string(k)), 1, IFF_UP | IFF_RUNNING, ""});
  }
  for (int k = count - 1; k >= 0; k -= 2) addresses->push_back(address(k + 1, ipv4(k), 24));
  for (int k = 0; k < count; ++k) {
    char ipv6[32];
    std::snprintf(ipv6, sizeof ipv6, "fd00:%x::1", k + 1);
    addresses->push_back(address(k + 1, ipv6, 64));
    if (k % 2 == 0) addresses->push_back(address(k + 1, ipv4(k), 24));
    if (k % 100 == 0) gateways.push_back(gateway(k + 1, "192.0.2." + std::to_string(k / 100)));
  }
  const std::vector<Gateway> again = gateways;
  gateways.insert(gateways.end(), again.begin(), again.end());
  uniquegateways(&gateways);
  const Known<Gateway> known(gateways);
  const std::string text =
      printed(ipconfigof(links, bothfamilies(addresses), known, typical), printipconfig);
  std::string expected = typicalipconfigheading;
  for (int k = 0; k < count; ++k) {
    char ipv6[32];
    std::snprintf(ipv6, sizeof ipv6, "fd00:%x::1", k + 1);
    expected += "\nEthernet adapter v" + std::to_string(k) +
                ":\n\n   Connection-specific DNS Suffix  . : example.lan\n"
                "   IPv6 Address. . . . . . . . . . . : " +
                ipv6 + "\n";
    const std::string mask = "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n";
    const std::string ipv4line = "   IPv4 Address. . . . . . . . . . . : " + ipv4(k) + "\n" + mask;
    expected += ipv4line;
    expected += "   Default Gateway . . . . . . . . . : " +
                (k % 100 == 0 ? "192.0.2." + std::to_string(k / 100) : "") + "\n";
  }
  EXPECT_TRUE(sametext(text.substr(0, expected.size()), expected));
  // It goes out a batch at a time as it is written, never held whole.
  struct Writes : std::streambuf {
    size_t largest = 0;
    std::streamsize xsputn(const char*, std::streamsize n) override {
      largest = std::max(largest, static_cast<size_t>(n));
      return n;
    }
  } writes;
  std::ostream out(&writes);
  printipconfig(ipconfigof(links, bothfamilies(addresses), known, typical), out);
  ASSERT_GT(text.size(), 4 * batch);
  EXPECT_LT(writes.largest, 2 * batch);
}

}  // namespace
}  // namespace reports
