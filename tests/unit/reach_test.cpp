// Which adapter each name server stands on: the link that the main table
// sends it out of, as the kernel's lookup decides, from netlink's routes
// and from the older /proc tables alike.
#include "facts/reach.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/route.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "facts/procnet.h"
#include "facts/procroutes.h"
#include "facts/rtnetlink.h"
#include "netlink_messages.h"
#include "testdata.h"

namespace facts {
namespace {

enum { lo = 1, eth0 = 2, eth1 = 3, wg0 = 4, gone = 5 };

// The loopback link last, behind links of every other kind.
std::vector<Link> links() {
  const unsigned up = IFF_UP | IFF_RUNNING;
  return {{eth0, Text("eth0"), 1, up, ""},
          {eth1, Text("eth1"), 1, up, ""},
          {wg0, Text("wg0"), 65534, up, ""},
          {lo, Text("lo"), 772, up | IFF_LOOPBACK, ""}};
}

// A route of the table, as both kinds of source hold it.
struct Route {
  const char* destination;
  int prefix;
  int link;  // 0 for a blackhole.
  unsigned metric = 0;
  unsigned char table = RT_TABLE_MAIN;
  int sourceprefix = 0;
  bool cloned = false;
  int secondhop = 0;  // A multipath route's second next hop.
};

const Route routes[] = {
    {"0.0.0.0", 0, eth0, 100},
    {"0.0.0.0", 0, eth1, 200},
    {"192.168.5.0", 24, eth1},
    {"198.51.100.0", 24, eth1, 0, 100},
    {"203.0.113.0", 24, 0},
    {"203.0.113.128", 25, wg0},
    {"8.8.4.4", 32, eth1, 0, RT_TABLE_MAIN, 0, true},
    {"100.64.0.0", 10, wg0, 0, RT_TABLE_MAIN, 0, false, eth1},
    {"::", 0, eth0, 1024},
    {"2001:db8:5::", 64, eth1, 256},
    {"2001:db8:7::", 48, wg0, 0, RT_TABLE_MAIN, 64},
    {"2001:db8:dead::", 48, 0},
    {"192.168.9.0", 24, gone},
    {"fe80::", 64, eth1, 256},
};

// Each server, and the link it stands on; 0 for none.
const struct {
  const char* server;
  int link;
} servers[] = {
    {"127.0.0.53", lo},              // Loopback, which no route of the main table holds.
    {"10.0.0.2", lo},                // The machine's own addresses: the local table's.
    {"192.168.5.2", lo},             //
    {"::1", lo},                     //
    {"::2", eth0},                   // Next to loopback's, but by the default.
    {"192.168.6.1", eth0},           // Beside 192.168.5.0/24, whose whole bytes it does not share.
    {"2001:db8:5:0:100::53", eth1},  // A /64 whose address goes on past its 8 bytes.
    {"fe80::5", eth1},               // Link-local with no link named: by the route.
    {"192.168.5.1", eth1},           // A longer prefix over the defaults.
    {"8.8.8.8", eth0},               // The default of the lower metric.
    {"198.51.100.1", eth0},          // Another table's route is not the main one's.
    {"203.0.113.5", 0},              // A blackhole sends nothing out.
    {"203.0.113.200", wg0},          // A longer prefix over the blackhole.
    {"8.8.4.4", eth0},               // A route cloned for one destination is not the table's.
    {"100.64.1.1", wg0},             // A multipath route's first next hop.
    {"2001:db8:5::53", eth1},        //
    {"2001:db8:7::1", eth0},         // A source-specific route is no route for any source.
    {"2001:db8:dead::1", 0},         // Unreachable, though the kernel names lo for it.
    {"192.168.9.1", 0},              // Out of a link that is not among the links.
    {"fe80::1%eth1", eth1},          // A link-local server's link, by name
    {"fe80::1%4", wg0},              // or by index;
    {"fe80::1%nosuch", 0},           // a link that is not there.
};

std::string bytesoftext(int family, const char* text) {
  unsigned char bytes[16] = {};
  EXPECT_EQ(inet_pton(family, text, bytes), 1) << text;
  return std::string(reinterpret_cast<const char*>(bytes), family == AF_INET ? 4 : 16);
}

std::string netlinkdump() {
  std::string dump;
  for (const Route& route : routes) {
    const int family =
        std::string(route.destination).find(':') == std::string::npos ? AF_INET : AF_INET6;
    rtmsg header{};
    header.rtm_family = static_cast<unsigned char>(family);
    header.rtm_dst_len = static_cast<unsigned char>(route.prefix);
    header.rtm_src_len = static_cast<unsigned char>(route.sourceprefix);
    header.rtm_table = route.table;
    header.rtm_type = route.link != 0     ? RTN_UNICAST
                      : family == AF_INET ? RTN_BLACKHOLE
                                          : RTN_UNREACHABLE;
    header.rtm_flags = route.cloned ? RTM_F_CLONED : 0;
    std::vector<std::pair<unsigned short, std::string>> attributes = {
        {RTA_TABLE, bytesof(static_cast<unsigned>(route.table))},
        {RTA_PRIORITY, bytesof(route.metric)}};
    if (route.prefix != 0) attributes.push_back({RTA_DST, bytesoftext(family, route.destination)});
    if (route.secondhop != 0) {
      std::string hops;
      for (const int hop : {route.link, route.secondhop}) {
        rtnexthop next{};
        next.rtnh_len = sizeof next;
        next.rtnh_ifindex = hop;
        hops += bytesof(next);
      }
      attributes.push_back({RTA_MULTIPATH, hops});
    } else {
      attributes.push_back({RTA_OIF, bytesof(route.link == 0 ? static_cast<int>(lo) : route.link)});
    }
    dump += message(RTM_NEWROUTE, header, attributes);
  }
  return dump;
}

// The same routes as /proc/net/route and ipv6_route write them; these
// hold only the main table, a multipath route's first hop, and blackholes
// on no link as rejecting routes.
std::pair<std::string, std::string> proctables() {
  std::string ipv4 =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  std::string ipv6;
  const char* names[] = {"*", "lo", "eth0", "eth1", "wg0", "gone0"};
  for (const Route& route : routes) {
    if (route.table != RT_TABLE_MAIN) continue;
    const bool v4 = std::string(route.destination).find(':') == std::string::npos;
    const std::string bytes = bytesoftext(v4 ? AF_INET : AF_INET6, route.destination);
    unsigned flags = RTF_UP | (route.link == 0 ? RTF_REJECT : 0) | (route.cloned ? 0x01000000 : 0);
    char line[256];
    if (v4) {
      unsigned destination = 0, mask = htonl(route.prefix == 0 ? 0 : ~0u << (32 - route.prefix));
      std::memcpy(&destination, bytes.data(), 4);
      std::snprintf(line, sizeof line, "%s\t%08X\t00000000\t%04X\t0\t0\t%u\t%08X\t0\t0\t0\n",
                    names[route.link], destination, flags, route.metric, mask);
      ipv4 += line;
    } else {
      std::string hex;
      for (const unsigned char byte : bytes) {
        std::snprintf(line, sizeof line, "%02x", byte);
        hex += line;
      }
      std::snprintf(line, sizeof line, "%s %02x %s %02x %s %08x 00000001 00000000 %08x %8s\n",
                    hex.c_str(), route.prefix, std::string(32, '0').c_str(), route.sourceprefix,
                    std::string(32, '0').c_str(), route.metric, flags,
                    route.link == 0 ? "lo" : names[route.link]);
      ipv6 += line;
    }
  }
  return {ipv4, ipv6};
}

std::vector<Text> servertexts() {
  std::vector<Text> texts;
  for (const auto& c : servers) texts.emplace_back(c.server);
  return texts;
}

std::vector<Address> addresses() {
  return {address(eth0, "10.0.0.2", 24), address(eth1, "192.168.5.2", 24)};
}

void expectplaced(const Known<NameServer>& placed, const char* source) {
  ASSERT_TRUE(placed) << source;
  ASSERT_EQ(placed->size(), std::size(servers)) << source;
  for (size_t i = 0; i < placed->size(); ++i) {
    EXPECT_EQ((*placed)[i].text.bytes(), servers[i].server) << source;
    EXPECT_EQ((*placed)[i].index, servers[i].link) << source << ": " << servers[i].server;
  }
}

TEST(Reach, EachServerOnTheLinkThatTheMainTableSendsItOutOf) {
  std::vector<Reach> reaches = serverreaches(servertexts());
  decodereaches(netlinkdump(), &reaches);
  expectplaced(placeservers(servertexts(), reaches, links(), addresses()), "netlink");

  const auto [ipv4, ipv6] = proctables();
  std::vector<Reach> fromproc = serverreaches(servertexts());
  decoderoutereaches(ipv4, links(), &fromproc);
  decodeipv6routereaches(ipv6, links(), &fromproc);
  expectplaced(placeservers(servertexts(), fromproc, links(), addresses()), "/proc");
}

// The older tables' rows at the edges of their fields: the metric is the
// Metric column's, not Use's beside it, and any of 32 bits; a host route's
// mask has all 32; an IPv6 row of a link name that no link can have is
// left out, not taken for a route out of no link.
TEST(Reach, TheOlderTablesRowsAtTheirEdges) {
  const std::string any = "00000000";
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT, up.
  const auto ipv4 = [](const char* link, const std::string& destination, const char* use,
                       const char* metric, const std::string& mask) {
    return std::string(link) + "\t" + destination + "\t00000000\t0001\t0\t" + use + "\t" + metric +
           "\t" + mask + "\t0\t0\t0\n";
  };
  const std::string zero(32, '0'), network = "20010db8000000000000000000000000";
  // destination length source length router metric refcount use flags name, up.
  const auto ipv6 = [&zero](const std::string& destination, const char* length, const char* link) {
    return destination + " " + length + " " + zero + " 00 " + zero +
           " 00000400 00000001 00000000 00000001 " + link + "\n";
  };
  const struct {
    const char* why;
    const char* server;
    std::string ipv4, ipv6;
    int link;
  } cases[] = {
      {"the lower metric, listed last", "9.9.9.9",
       ipv4("eth1", any, "0", "200", any) + ipv4("eth0", any, "500", "100", any), "", eth0},
      {"the highest metric", "9.9.9.9", ipv4("eth0", any, "0", "4294967295", any), "", eth0},
      {"a metric past 32 bits", "9.9.9.9",
       ipv4("eth1", any, "0", "4294967296", any) + ipv4("eth0", any, "0", "7", any), "", eth0},
      {"a host route", "9.9.9.9",
       ipv4("eth0", any, "0", "0", any) + ipv4("eth1", "09090909", "0", "0", "FFFFFFFF"), "", eth1},
      {"a link of no link's name", "2001:db8::53", "",
       ipv6(zero, "00", "eth0") + ipv6(network, "40", "a/b"), eth0},
      {"a prefix past 128", "2001:db8::53", "",
       ipv6(zero, "00", "eth0") + ipv6(network, "81", "eth1"), eth0},
  };
  for (const auto& c : cases) {
    const std::vector<Text> server = {Text(c.server)};
    std::vector<Reach> reaches = serverreaches(server);
    decoderoutereaches(c.ipv4, links(), &reaches);
    decodeipv6routereaches(c.ipv6, links(), &reaches);
    const auto placed = placeservers(server, reaches, links(), {});
    ASSERT_TRUE(placed) << c.why;
    ASSERT_EQ(placed->size(), 1u) << c.why;
    EXPECT_EQ((*placed)[0].index, c.link) << c.why;
  }
}

// Routes handed over in any order give the same answer: the longest prefix
// wins wherever it stands, and of equal ones the lower metric.
TEST(Reach, TheOrderOfTheRoutesDoesNotMatter) {
  const std::vector<Text> two = {Text("192.168.5.9"), Text("9.9.9.9")};
  for (const bool reversed : {false, true}) {
    std::vector<Reach> reaches = serverreaches(two);
    const unsigned char any[4] = {}, network[4] = {192, 168, 5, 0};
    const auto offers = [&](int step) {
      if (step == 0) offerroute(&reaches, AF_INET, any, 0, 200, eth1);
      if (step == 1) offerroute(&reaches, AF_INET, network, 24, 500, wg0);
      if (step == 2) offerroute(&reaches, AF_INET, any, 0, 100, eth0);
    };
    for (int step = 0; step < 3; ++step) offers(reversed ? 2 - step : step);
    const auto placed = placeservers(two, reaches, links(), {});
    ASSERT_TRUE(placed);
    EXPECT_EQ((*placed)[0].index, wg0) << reversed;
    EXPECT_EQ((*placed)[1].index, eth0) << reversed;
  }
}

// The routes of a dump that the kernel's lookup takes, as netlink alone
// tells them: a unicast route, by its metric among routes of one prefix,
// on RTA_OIF's link over a multipath's first hop; one that sends nothing
// out (prohibit) on none. A throw route, or one of no type, is passed by.
TEST(Reach, OnlyTheRoutesThatTheLookupTakes) {
  const struct {
    const char* network;
    unsigned char type;
    std::vector<std::pair<unsigned short, std::string>> attributes;
  } routes[] = {
      {"0.0.0.0", RTN_UNICAST, {{RTA_OIF, bytesof(int{eth0})}, {RTA_PRIORITY, bytesof(100u)}}},
      {"192.168.20.0", RTN_THROW, {{RTA_OIF, bytesof(int{wg0})}}},
      {"192.168.21.0", RTN_UNSPEC, {{RTA_OIF, bytesof(int{wg0})}}},
      {"192.168.22.0", RTN_LOCAL, {{RTA_OIF, bytesof(int{wg0})}}},
      {"192.168.23.0", RTN_UNICAST, {{RTA_OIF, bytesof(int{eth1})}, {RTA_PRIORITY, bytesof(300u)}}},
      {"192.168.23.0", RTN_UNICAST, {{RTA_OIF, bytesof(int{wg0})}, {RTA_PRIORITY, bytesof(50u)}}},
      {"192.168.24.0",
       RTN_UNICAST,
       {{RTA_OIF, bytesof(int{eth1})},
        {RTA_MULTIPATH,
         [] {
           rtnexthop hop{};
           hop.rtnh_len = sizeof hop;
           hop.rtnh_ifindex = wg0;
           return bytesof(hop);
         }()}}},
      {"192.168.25.0", RTN_PROHIBIT, {{RTA_OIF, bytesof(int{lo})}}},
      // Another table's, as RTA_TABLE tells it over the header's byte.
      {"192.168.26.0", RTN_UNICAST, {{RTA_OIF, bytesof(int{wg0})}, {RTA_TABLE, bytesof(1000u)}}},
  };
  std::string dump;
  for (const auto& route : routes) {
    rtmsg header{};
    header.rtm_family = AF_INET;
    header.rtm_dst_len = std::string(route.network) == "0.0.0.0" ? 0 : 24;
    header.rtm_table = RT_TABLE_MAIN;
    header.rtm_type = route.type;
    auto attributes = route.attributes;
    attributes.push_back({RTA_DST, bytesoftext(AF_INET, route.network)});
    dump += message(RTM_NEWROUTE, header, attributes);
  }
  const std::vector<Text> texts = {Text("192.168.20.1"), Text("192.168.21.1"), Text("192.168.22.1"),
                                   Text("192.168.23.1"), Text("192.168.24.1"), Text("192.168.25.1"),
                                   Text("192.168.26.1")};
  const int expected[] = {eth0, eth0, eth0, wg0, eth1, 0, eth0};
  std::vector<Reach> reaches = serverreaches(texts);
  decodereaches(dump, &reaches);
  ASSERT_EQ(reaches.size(), std::size(expected));
  for (size_t i = 0; i < reaches.size(); ++i) {
    EXPECT_EQ(reaches[i].index, expected[i]) << texts[i].bytes();
  }
  // An RTA_DST longer than an address tells no destination: the route is
  // passed by.
  rtmsg header{};
  header.rtm_family = AF_INET;
  header.rtm_dst_len = 24;
  header.rtm_table = RT_TABLE_MAIN;
  header.rtm_type = RTN_UNICAST;
  std::vector<Reach> longer = serverreaches({Text("192.168.27.1")});
  decodereaches(message(RTM_NEWROUTE, header,
                        {{RTA_OIF, bytesof(int{wg0})},
                         {RTA_DST, bytesoftext(AF_INET, "192.168.27.0") + std::string(4, '\0')}}),
                &longer);
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].index, 0);
}

// A default route of one family sends no server of the other anywhere.
TEST(Reach, ADefaultReachesServersOfItsOwnFamilyAlone) {
  const std::vector<Text> two = {Text("9.9.9.9"), Text("2001:db8::53")};
  const unsigned char any[16] = {};
  for (const int family : {AF_INET, AF_INET6}) {
    std::vector<Reach> reaches = serverreaches(two);
    offerroute(&reaches, family, any, 0, 100, wg0);
    const auto placed = placeservers(two, reaches, links(), {});
    ASSERT_TRUE(placed);
    EXPECT_EQ((*placed)[0].index, family == AF_INET ? wg0 : 0) << family;
    EXPECT_EQ((*placed)[1].index, family == AF_INET6 ? wg0 : 0) << family;
  }
}

// Where the routes could not be read, a server that needs them stands on no
// known link, and the servers' places are unknown; loopback, own and
// link-local servers need no route.
TEST(Reach, WithoutRoutesOnlyWhatNeedsNoRoute) {
  const std::vector<Text> local = {Text("127.0.0.53"), Text("10.0.0.2"), Text("fe80::1%eth1")};
  const auto placed = placeservers(local, std::nullopt, links(), addresses());
  ASSERT_TRUE(placed);
  EXPECT_EQ((*placed)[0].index, lo);
  EXPECT_EQ((*placed)[1].index, lo);
  EXPECT_EQ((*placed)[2].index, eth1);
  EXPECT_FALSE(placeservers({Text("127.0.0.53"), Text("8.8.8.8")}, std::nullopt, links(), {}));
}

// A server that is no address has no destination and stands on no list;
// the others keep their places.
TEST(Reach, AServerThatIsNoAddressIsLeftOut) {
  const std::vector<Text> texts = {Text("dns.example"), Text("192.168.5.1"), Text(""),
                                   Text("%eth1"), Text("::1")};
  std::vector<Reach> reaches = serverreaches(texts);
  ASSERT_EQ(reaches.size(), 2u);
  const unsigned char network[4] = {192, 168, 5, 0};
  offerroute(&reaches, AF_INET, network, 24, 0, eth1);
  const auto placed = placeservers(texts, reaches, links(), {});
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->size(), 2u);
  EXPECT_EQ((*placed)[0].text.bytes(), "192.168.5.1");
  EXPECT_EQ((*placed)[0].index, eth1);
  EXPECT_EQ((*placed)[1].text.bytes(), "::1");
  EXPECT_EQ((*placed)[1].index, lo);
}

// Where no link is the loopback one, a loopback or own server stands on no
// adapter, and so do one that no route covers and one of a link that is
// not there, whatever index the links hold (sysfs's ifindex may read as -1).
TEST(Reach, WithoutALoopbackLinkALocalServerStandsOnNone) {
  const std::vector<Link> noloopback = {{-1, Text("eth9"), 1, IFF_UP | IFF_RUNNING, ""},
                                        {eth0, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""}};
  const std::vector<Text> local = {Text("127.0.0.53"), Text("10.0.0.2"), Text("192.0.2.1"),
                                   Text("fe80::1%nosuch")};
  const auto placed = placeservers(local, serverreaches(local), noloopback, addresses());
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ((*placed)[i].index, 0) << local[i].bytes();
}

}  // namespace
}  // namespace facts
