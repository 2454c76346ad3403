// The Linux reports: their decoders against recorded netlink dumps and
// fixture trees, then live, in this machine's network namespace and in
// private ones that the tests make.
#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <net/if.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "files.h"
#include "getmac.h"
#include "hypervisor.h"
#include "ipconfig.h"
#include "loopback.h"
#include "mounts.h"
#include "netstat.h"
#include "resolver.h"
#include "systeminfo.h"
#include "timezone.h"

namespace reports {
namespace {

// Each root stands where "/" would be: the readers put their paths behind it, and the live tests
// pass an empty root to read the machine itself. The strings are built in the order written, so
// this one must stay above the three that append to it. Under the last root no file is expected,
// so each lookup there fails.
const std::string fixtures = FIXTURES;
const std::string typical = fixtures + "/typical";
const std::string malformed = fixtures + "/malformed";
const std::string missing = fixtures + "/no-such-root";

// The data may itself be a function: printnetstat is given a reader and calls it with a sink that
// takes one connection at a time, so the reader runs inside this call, and whatever it captured by
// reference must still be alive.
template <typename T, typename Print>
std::string printed(const T& data, Print print) {
  std::ostringstream out;
  print(data, out);
  return out.str();
}

// The match may begin anywhere in the text. Callers put a newline before and after a line where
// the whole line has to match.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A recording that cannot be read fails the test here, yet the caller goes on with an empty dump,
// so further mismatches may follow from that first failure. The dumps are binary, and the string's
// length, not a zero byte, marks their end.
std::string recorded(const std::string& name) {
  const auto bytes = readtext(fixtures, "/netlink/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or("");
}

// The network that tests/netns.sh lays out, as the reports show it, with the
// name servers of the typical tree.
const char* const namespaceipconfig =
    "\n"
    "Linux IP Configuration\n"
    "\n"
    "Loopback adapter lo:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : ::1\n"
    "   IPv4 Address. . . . . . . . . . . : 127.0.0.1\n"
    "   Subnet Mask . . . . . . . . . . . : 255.0.0.0\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v0p:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:101%2\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v0:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : 2001:db8:1::2\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:1%3\n"
    "   IPv4 Address. . . . . . . . . . . : 10.1.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
    "   IPv4 Address. . . . . . . . . . . : 10.2.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.0.0\n"
    "   Default Gateway . . . . . . . . . : 10.1.0.1\n"
    "                                       2001:db8:1::1\n"
    "\n"
    "Ethernet adapter v1p:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:102%4\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v1:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : 2001:db8:3::2\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:2%5\n"
    "   IPv4 Address. . . . . . . . . . . : 10.3.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
    "   Default Gateway . . . . . . . . . : 10.3.0.1\n"
    "                                       fe80::1%5\n"
    "\n"
    "Ethernet adapter v2p:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v2:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv4 Address. . . . . . . . . . . : 10.4.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Tunnel adapter tun0:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv4 Address. . . . . . . . . . . : 10.8.0.1\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.255\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "   DNS Servers . . . . . . . . . . . : 192.168.1.1\n"
    "                                       2001:db8::53\n";

// The same links in the same order as above, less lo and tun0. v2p and v2 are without a carrier:
// they keep their physical address, but the media state takes the place of the name.
const char* const namespacegetmac =
    "\n"
    "Physical Address    Transport Name\n"
    "=================== ==========================================================\n"
    "02-00-00-00-01-01   v0p\n"
    "02-00-00-00-00-01   v0\n"
    "02-00-00-00-01-02   v1p\n"
    "02-00-00-00-00-02   v1\n"
    "02-00-00-00-01-03   Media disconnected\n"
    "02-00-00-00-00-03   Media disconnected\n";

// Labels are not links, a multipath default lists each hop, an IPv4 default
// may go through an IPv6 router, the same router at two metrics is one
// gateway, and defaults of other tables or for other sources are left out.
TEST(Netlink, RecordedNamespaceReadsAsIpAndIpRouteShowIt) {
  // The three dumps are decoded separately, and what ties an address or a gateway to its link is
  // the interface index that each entry carries.
  std::vector<Link> links;
  std::vector<Address> addresses;
  std::vector<Gateway> gateways;
  decodelinks(recorded("links"), &links);
  decodeaddresses(recorded("addresses"), &addresses);
  decodegateways(recorded("routes"), &gateways);
  // The dumps hold neither name servers nor the DNS suffix, so those come from the fixture tree.
  const IpConfig config{assembleinterfaces(links, addresses, gateways, typical),
                        readresolver(typical)};
  // The whole text is compared, so the order of links, the blank lines and the padding count as
  // much as the values. The second check needs the links alone.
  EXPECT_EQ(printed(config, printipconfig), namespaceipconfig);
  EXPECT_EQ(printed(physicaladdresses(links), printgetmac), namespacegetmac);
}

TEST(Netlink, RecordedConnectionsWithoutListenersAndWithLongEndpointsWrapped) {
  // The decoder runs only when the printer calls the lambda, which refers to this string instead
  // of holding a copy.
  const std::string dump = recorded("tcp");
  const std::string table =
      printed([&](const ConnectionSink& sink) { decodesockdiag(dump, sink); }, printnetstat);
  EXPECT_EQ(table,
            "\nActive Connections\n\n"
            "  Proto  Local Address          Foreign Address        State\n"
            "  TCP    127.0.0.1:55963        127.0.0.1:46424        ESTABLISHED\n"
            "  TCP    127.0.0.1:55963        127.0.0.1:46436        CLOSE_WAIT\n"
            "  TCP    127.0.0.1:42108        127.0.0.1:40187        ESTABLISHED\n"
            "  TCP    127.0.0.1:46424        127.0.0.1:55963        ESTABLISHED\n"
            "  TCP    127.0.0.1:46436        127.0.0.1:55963        FIN_WAIT_2\n"
            "  TCP    [::1]:40187            [::1]:38376            ESTABLISHED\n"
            "  TCP    [::1]:38376            [::1]:40187            ESTABLISHED\n"
            "  TCP    [::ffff:127.0.0.1]:40187\n"
            "                                [::ffff:127.0.0.1]:42108\n"
            "                                                       ESTABLISHED\n");
}

// A dump cut anywhere, as a short read or a damaged recording would leave
// it, yields fewer entries and never reads past its end.
TEST(Netlink, CutDumpsDecodeToAPrefix) {
  // These are the same four recordings that the tests above decode whole.
  const std::string names[] = {"links", "addresses", "routes", "tcp"};
  for (const std::string& name : names) {
    const std::string dump = recorded(name);
    // Netlink pads its messages and attributes to 4 bytes. A step of 7 shares no factor with 4, so
    // the cuts 0, 7, 14 and 21 leave remainders 0, 3, 2 and 1, and headers and padding are cut at
    // aligned and unaligned places alike. The first cut is the empty dump.
    for (size_t size = 0; size <= dump.size(); size += 7) {
      // A copy, so that a read past the cut leaves this string instead of landing unnoticed in the
      // rest of the dump.
      const std::string cut = dump.substr(0, size);
      std::vector<Link> links;
      std::vector<Address> addresses;
      std::vector<Gateway> gateways;
      int connections = 0;
      // Every cut goes through all four decoders, so each also meets messages of the other kinds,
      // which it has to step over without misreading them.
      decodelinks(cut, &links);
      decodeaddresses(cut, &addresses);
      decodegateways(cut, &gateways);
      decodesockdiag(cut, [&](const Connection&) { ++connections; });
      // The bound is on the four counts added together, so a decoder that made many entries out of
      // a damaged length would exceed it.
      EXPECT_LE(links.size() + addresses.size() + gateways.size() + connections, 60u);
    }
  }
}

TEST(IpConfig, AdapterWordsAndAddressKinds) {
  // The fields are index, name, hardware type, flags and physical address. eth0 and wlan0 share
  // type 1, so the type alone cannot tell them apart. Four links have no flags set at all, as the
  // adapter word does not depend on the link being up.
  std::vector<Link> links(5);
  links[0] = {1, "lo", 772, 0x8, ""};   // ARPHRD_LOOPBACK
  links[1] = {2, "eth0", 1, 0, ""};     // ARPHRD_ETHER
  links[2] = {3, "wlan0", 1, 0, ""};    // Wireless where sysfs says so.
  links[3] = {4, "wg0", 65534, 0, ""};  // ARPHRD_NONE
  links[4] = {5, "ppp0", 512, 0, ""};   // ARPHRD_PPP
  // With no addresses or gateways each link still gives one interface, in the order of the links.
  // The subscripts here and below rely on that order.
  const std::vector<Interface> interfaces = assembleinterfaces(links, {}, {}, typical);
  const char* const words[] = {"Loopback", "Ethernet", "Wireless LAN", "Tunnel", "PPP"};
  for (size_t i = 0; i < interfaces.size(); ++i) EXPECT_EQ(interfaces[i].kind, words[i]);
  // sysfs of another namespace may hold a wlan0 of its own, at another index.
  links[2].index = 9;
  // The name is still wlan0, but index 9 is not the one that the fixture's sysfs gives it, so only
  // the hardware type is left to go by, and type 1 reads as Ethernet.
  EXPECT_EQ(assembleinterfaces(links, {}, {}, typical)[2].kind, "Ethernet");

  // IPv6 addresses sort into global, temporary (privacy) and link-local.
  const std::vector<Address> addresses = {{2, AF_INET6, "2001:db8::5", 64, 0},
                                          {2, AF_INET6, "2001:db8::9a", 64, IFA_F_TEMPORARY},
                                          {2, AF_INET6, "febf::1", 64, 0}};
  // Addresses and gateway all carry index 2, which is eth0, the second link.
  const Interface eth0 = assembleinterfaces(links, addresses, {{2, "fe80::1"}}, typical)[1];
  EXPECT_EQ(eth0.ipv6, std::vector<std::string>{"2001:db8::5"});
  // The flag puts this address here: its text is as global as that of the one before.
  EXPECT_EQ(eth0.temporary, std::vector<std::string>{"2001:db8::9a"});
  // Link-local is fe80::/10, so only the first ten bits count and the range runs up to febf.
  // Comparing the text with "fe80" would miss this address. The link's index is added after a
  // percent sign, since such an address means nothing without its link.
  EXPECT_EQ(eth0.linklocal, std::vector<std::string>{"febf::1%2"});
  // A link-local gateway gets the index of its link in the same way.
  EXPECT_EQ(eth0.gateways, std::vector<std::string>{"fe80::1%2"});
}

TEST(Resolver, ReadsWhatTheCLibraryReads) {
  const struct {
    const char* text;
    std::vector<std::string> servers;
    std::string domain;
  } cases[] = {
      {"# Written by hand.\nsearch lan corp\nnameserver 192.168.1.1\nnameserver 2001:db8::53\n",
       {"192.168.1.1", "2001:db8::53"},
       "lan"},
      {"nameserver 9.9.9.9#x\nnameserver\tfe80::1%eth0 ; comment\nnameserver  10.0.0.1 trailing\n",
       {"fe80::1%eth0", "10.0.0.1"},
       ""},
      {" nameserver 10.0.0.2\nnameservers 10.0.0.3\n#nameserver 10.0.0.4\nnameserver 10.0.0.5\r\n",
       {},
       ""},
      {"nameserver 1.1.1.1\nnameserver 2.2.2.2\nnameserver 3.3.3.3\nnameserver 4.4.4.4\n",
       {"1.1.1.1", "2.2.2.2", "3.3.3.3"},
       ""},
      {"nameserver 127.1\nnameserver 2001:DB8:0:0::1", {"127.0.0.1", "2001:db8::1"}, ""},
      // Of domain and search, the later line counts.
      {"domain corp.example\nsearch a.example b.example\n", {}, "a.example"},
      {"search a.example\ndomain corp.example extra\ndomain\n", {}, "corp.example"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    const Resolver resolver = decoderesolver(c.text);
    EXPECT_EQ(resolver.servers, c.servers) << c.text;
    EXPECT_EQ(resolver.domain, c.domain) << c.text;
  }
  // The variable overrides the file's domain, so one inherited from the caller's environment would
  // change the result for the typical tree.
  unsetenv("LOCALDOMAIN");
  EXPECT_TRUE(readresolver(missing).servers.empty());
  EXPECT_EQ(readresolver(typical).domain, "example.lan");
  // The leading blank is skipped and only the first word taken, as with a search line.
  setenv("LOCALDOMAIN", " local.example other", 1);
  EXPECT_EQ(readresolver(typical).domain, "local.example");
  // The tests share one process, so a value left set would reach the later ones that print a
  // domain.
  unsetenv("LOCALDOMAIN");
}

TEST(TimeZone, NamesTheZoneTheCLibraryApplies) {
  // The C library looks for zone files in this directory when it is set, whereas the cases below
  // expect those under each root.
  unsetenv("TZDIR");
  const std::string zones = fixtures + "/zones";
  // A null tz stands for a variable that is not set, and then the root's own files decide. An
  // empty one is set and means UTC, and so does a lone colon, as a leading colon is dropped. The
  // stray root is used for most values of TZ because by itself it gives no name, so a name can
  // only have come from the variable.
  const struct {
    std::string root;
    const char* tz;
    std::string name;
  } cases[] = {
      {zones + "/link", nullptr, "Europe/Berlin"},
      {zones + "/posix", nullptr, "Asia/Kolkata"},  // A link into right/.
      {zones + "/copy", nullptr, "Europe/Berlin"},  // A copy that /etc/timezone names.
      {zones + "/stray", nullptr, ""},              // /etc/timezone names another zone.
      {missing, nullptr, ""},
      // TZ comes first, as the C library takes it.
      {zones + "/stray", "Europe/Berlin", "Europe/Berlin"},
      {zones + "/stray", ":Europe/Berlin", "Europe/Berlin"},
      {zones + "/stray", "", "UTC"},
      {zones + "/stray", ":", "UTC"},
      {zones + "/stray", "Asia/Kolkata", ""},  // No such zone file: no name.
      {zones + "/stray", "CET-1CEST", ""},     // A rule, not a zone.
      {zones + "/stray", "../../etc/localtime", ""},
  };
  for (const auto& c : cases) {
    // A null pointer must not be streamed as text, hence the word in its place.
    EXPECT_EQ(timezonename(c.root, c.tz), c.name) << c.root << " TZ=" << (c.tz ? c.tz : "unset");
  }
  // TZ may also hold a whole path. The root given has no files, so the name can only be the part
  // of the path that follows zoneinfo/.
  const std::string absolute = zones + "/copy/usr/share/zoneinfo/Europe/Berlin";
  EXPECT_EQ(timezonename(missing, absolute.c_str()), "Europe/Berlin");
}

TEST(SystemInfo, ReadsATypicalMachine) {
  const SystemInfo info = readsysteminfo(typical);
  EXPECT_EQ(info.hostname, "fixture-host");
  EXPECT_EQ(info.osname, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(info.osversion, "6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)");
  EXPECT_EQ(info.processors, 2);
  // The count of processors and the list of models are separate, and here two processors give one
  // model. This has to be an assertion that stops the test, because the next line reads the first
  // element.
  ASSERT_EQ(info.models.size(), 1u);
  EXPECT_EQ(info.models[0], "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  EXPECT_EQ(info.memory.totalkb, 8038912);
  EXPECT_EQ(info.memory.availablekb, 4194304);
  EXPECT_EQ(info.boottime, 1765800000);

  const std::string text = printed(info, printsysteminfo);
  // The newline in front ties the match to the beginning of a line.
  EXPECT_TRUE(contains(text, "\nHost Name:                 fixture-host\n")) << text;
  EXPECT_TRUE(contains(text,
                       "\nProcessor(s):              2 Processor(s) Installed.\n"
                       "                           [01]: Intel(R) Core(TM)"))
      << text;
  // The kernel counts in units of 1024 bytes: 8038912 / 1024 is 7850.5, shown as 7,850 with the
  // half dropped, and 4194304 / 1024 is exactly 4,096.
  EXPECT_TRUE(contains(text, "\nTotal Physical Memory:     7,850 MB\n")) << text;
  EXPECT_TRUE(contains(text, "\nAvailable Physical Memory: 4,096 MB\n")) << text;
}

TEST(SystemInfo, MarksMissingMalformedAndOutOfRangeFieldsUnavailable) {
  // The three roots fail in different ways but must print alike: a value that cannot be read, or
  // cannot be true, is left out of the structure and never shown as zero.
  for (const std::string& root : {missing, malformed, fixtures + "/outofrange"}) {
    const SystemInfo info = readsysteminfo(root);
    EXPECT_EQ(info.hostname, "") << root;
    // The amount is an optional, so that a missing figure differs from a figure of 0.
    EXPECT_FALSE(info.memory.totalkb.has_value()) << root;
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, "Host Name:                 unavailable\n")) << text;
    EXPECT_TRUE(contains(text, "Total Physical Memory:     unavailable\n")) << text;
    EXPECT_TRUE(contains(text, "System Boot Time:          unavailable\n")) << text;
  }
  // A processor entry without a model still counts.
  EXPECT_EQ(readsysteminfo(malformed).processors, 1);
  // The count was 1 for the same tree, so the list of models may be shorter than the count, even
  // empty.
  EXPECT_TRUE(readsysteminfo(malformed).models.empty());
}

// Each field of the machine's files, where they are as Debian writes them,
// as systemd does, damaged, and missing.
TEST(SystemInfo, FieldsFromEachSourceOrUnavailable) {
  // The Domain line would otherwise show the environment's value in place of the one each tree
  // holds.
  unsetenv("LOCALDOMAIN");
  // Each string is one or more whole lines of the report. In the typical tree the memory in use is
  // the maximum less the available: 9,898 - 5,120 = 4,778 MB. A missing domain prints WORKGROUP,
  // not "unavailable", and the page files print "none" for the malformed tree but "unavailable"
  // for the missing one. A swap file whose name holds a blank stays one entry.
  const struct {
    std::string root;
    std::vector<std::string> lines;
  } cases[] = {
      {typical,
       {"System Manufacturer:       LENOVO", "System Model:              20KH006EGE",
        "BIOS Version:              LENOVO N23ET82W (1.57 ), 09/09/2022",
        "Boot Device:               /dev/nvme0n1p2", "System Locale:             de_DE.UTF-8",
        "Input Locale:              de", "Virtual Memory: Max Size:  9,898 MB",
        "Virtual Memory: Available: 5,120 MB", "Virtual Memory: In Use:    4,778 MB",
        "Page File Location(s):     /dev/nvme0n1p3\n                           /var/swap file",
        "Domain:                    example.lan",
        "Hyper-V Requirements:      VM Monitor Mode Extensions: Yes\n"
        "                           Second Level Address Translation: Yes\n"
        "                           Data Execution Prevention Available: Yes"}},
      {fixtures + "/systemd",
       {"Boot Device:               /dev/mapper/root", "System Locale:             en_US.UTF-8",
        "Input Locale:              de-latin1", "Domain:                    corp.example",
        "Hyper-V Requirements:      A hypervisor has been detected."}},
      {malformed,
       {"System Manufacturer:       unavailable", "BIOS Version:              unavailable",
        "Boot Device:               unavailable", "System Locale:             unavailable",
        "Input Locale:              unavailable", "Virtual Memory: Max Size:  unavailable",
        "Virtual Memory: In Use:    unavailable", "Page File Location(s):     none",
        "Domain:                    WORKGROUP", "Hyper-V Requirements:      unavailable"}},
      {missing,
       {"System Model:              unavailable", "Original Install Date:     unavailable",
        "Page File Location(s):     unavailable", "Domain:                    WORKGROUP",
        "Network Card(s):           0 NIC(s) Installed."}},
  };
  for (const auto& c : cases) {
    const std::string text = printed(readsysteminfo(c.root), printsysteminfo);
    for (const std::string& line : c.lines) {
      // With a newline on both sides a longer value cannot pass for a shorter one, and a string of
      // several lines matches only where they follow each other directly.
      EXPECT_TRUE(contains(text, "\n" + line + "\n")) << c.root << ": " << line << "\n" << text;
    }
  }
}

TEST(SystemInfo, NetworkCardsAreTheLinksWithADevice) {
  // lo has no device in the fixture's sysfs and must not be counted. wlan0 is up but not running,
  // which is what a link without a carrier looks like.
  const std::vector<Link> links = {{1, "lo", 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ""},
                                   {2, "eth0", 1, IFF_UP | IFF_RUNNING, ""},
                                   {3, "wlan0", 1, IFF_UP, ""}};
  // eth0's IPv6 address is given first on purpose of order: the report lists IPv4 before IPv6.
  // wlan0 has an address too, which the report leaves out while the link is disconnected.
  const std::vector<Address> addresses = {{2, AF_INET6, "fe80::5", 64, 0},
                                          {2, AF_INET, "192.168.1.5", 24, 0},
                                          {3, AF_INET, "10.0.0.9", 24, 0}};
  SystemInfo info;
  // The links carry no hardware names. The driver and the adapter's description are looked up
  // under this root.
  info.cards = assemblecards(links, addresses, typical);
  const std::string text = printed(info, printsysteminfo);
  // The match runs on to the next heading, so a third card or an address under wlan0 would break
  // it.
  EXPECT_TRUE(contains(text,
                       "\nNetwork Card(s):           2 NIC(s) Installed.\n"
                       "                           [01]: e1000e\n"
                       "                                 Connection Name: eth0\n"
                       "                                 IP address(es)\n"
                       "                                 [01]: 192.168.1.5\n"
                       "                                 [02]: fe80::5\n"
                       "                           [02]: mt7601u, MT7601U Wireless Adapter\n"
                       "                                 Connection Name: wlan0\n"
                       "                                 Status:          Media disconnected\n"
                       "Hyper-V Requirements:"))
      << text;
}

TEST(SystemInfo, HypervisorNames) {
  // All other fields stay empty, and the printer has to cope with that. A known hypervisor takes
  // the place of the list of processor features and adds a line with its name.
  SystemInfo info;
  info.hypervisor = "KVM";
  EXPECT_TRUE(contains(printed(info, printsysteminfo),
                       "\nHyper-V Requirements:      A hypervisor has been detected.\n"
                       "                           Hypervisor: KVM\n"));

  // This tree also tells of a hypervisor, namely Xen, which the cases below set against the
  // processor's signature.
  const std::string xen = fixtures + "/systemd";
  // The signature goes before the tree, so bhyve wins over Xen. A signature that is not known is
  // shown as it is, unless it holds unprintable bytes. Only an empty one leaves the answer to the
  // tree, and where that says nothing either the name is empty.
  const struct {
    std::string signature, root, name;
  } cases[] = {
      {"KVMKVMKVM", missing, "KVM"},
      {"Microsoft Hv", missing, "Microsoft Hyper-V"},
      {"bhyve bhyve ", xen, "bhyve"},
      {"NewVisorNew", missing, "NewVisorNew"},
      {"\x01\x02", missing, ""},
      {"", xen, "Xen"},
      {"", missing, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hypervisorname(c.signature, c.root), c.name) << c.signature;
}

TEST(NetStat, ProcTablesListConnectionsButNotListeningSockets) {
  std::vector<std::string> rows;
  // The rows are cleared first, so each call leaves those of its own root alone.
  const auto collect = [&](const std::string& root) {
    rows.clear();
    const std::string text =
        printed([&](const ConnectionSink& sink) { readproctcp(root, sink); }, printnetstat);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // Only a match at position 0 counts, which drops the title and the column headings.
      if (line.rfind("  TCP", 0) == 0) rows.push_back(line);
    }
  };
  collect(typical);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "  TCP    192.168.1.5:54000      34.216.184.93:443      ESTABLISHED",
                      "  TCP    127.0.0.1:3306         127.0.0.1:41922        TIME_WAIT",
                      "  TCP    [::1]:8080             [::1]:45474            ESTABLISHED"}));
  // Damaged lines are passed over, and the one sound line among them is still listed.
  collect(malformed);
  EXPECT_EQ(rows, std::vector<std::string>{
                      "  TCP    127.0.0.1:3306         127.0.0.1:41922        ESTABLISHED"});
  // Tables that are not there give an empty list, not an error.
  collect(missing);
  EXPECT_TRUE(rows.empty());
}

// The machine that runs the tests.
TEST(Live, HostNameAndProcessorsAreTheKernels) {
  // gethostname need not end a name that it cuts short. The array starts as zeros and its last
  // byte is never offered, so the text always ends.
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  const SystemInfo info = readsysteminfo("");
  EXPECT_EQ(info.hostname, name);
  // The processors counted are those online now, not all that the machine could hold.
  EXPECT_EQ(info.processors, sysconf(_SC_NPROCESSORS_ONLN));
}

// A directory made now was born now, where the file system keeps birth times.
TEST(Live, InstallDateIsTheRootDirectorysBirth) {
  // mkdtemp writes the name it chose over the X's, so this must be an array that can be changed,
  // not a pointer to a literal.
  char directory[] = "/tmp/qelinfo-birth-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  // The time is read before the directory goes, and the directory goes before the test can skip,
  // so neither outcome leaves it behind.
  const auto born = readinstalldate(directory);
  rmdir(directory);
  if (!born) GTEST_SKIP() << "this file system records no birth times";
  // The difference may have either sign, and a minute is allowed for clocks that do not quite
  // agree.
  EXPECT_LE(std::abs(std::difftime(*born, std::time(nullptr))), 60);
}

// Without root no namespace can be made, but this one's links can be read:
// there is always a loopback link, and it holds 127.0.0.1 once it is up.
TEST(Live, ReadsThisNamespacesLinksAndAddresses) {
  const std::vector<Link> links = readlinks();
  // The loopback link is found by its hardware type, 772, so its name does not matter.
  const auto lo =
      std::find_if(links.begin(), links.end(), [](const Link& link) { return link.type == 772; });
  ASSERT_NE(lo, links.end());
  bool localhost = false;
  for (const Address& address : readaddresses()) {
    localhost = localhost || (address.index == lo->index && address.text == "127.0.0.1");
  }
  // Two truths are compared, so the test also fails if the address is listed while the link is
  // down.
  EXPECT_EQ(localhost, (lo->flags & IFF_UP) != 0) << lo->name;
}

TEST(Live, TimeZoneFollowsTz) {
  const char* const before = std::getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned. Afterwards the pointer
  // is only compared with null, to tell an unset variable from an empty one.
  const std::string saved = before != nullptr ? before : "";
  // In a POSIX rule the sign counts westward, so XYZ-3 lies three hours east of Greenwich and
  // shows as UTC+03:00. The rule names no zone file, so its abbreviation is shown instead.
  const struct {
    const char* tz;
    const char* shown;
  } cases[] = {{"Asia/Kolkata", "(UTC+05:30) Asia/Kolkata"}, {"XYZ-3", "(UTC+03:00) XYZ"}};
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    // Changing the variable alone need not reach the C library's time functions; tzset makes them
    // take it up.
    tzset();
    const std::string text = printed(readsysteminfo(""), printsysteminfo);
    EXPECT_TRUE(contains(text, std::string("\nTime Zone:                 ") + c.shown + "\n"))
        << text;
  }
  // A variable that was not set is removed, not set to an empty string, which would mean UTC. The
  // tzset after it brings the C library back in step.
  before != nullptr ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

// Enough connections for several reads of /proc/net/tcp and tcp6, which the
// kernel hands out about a page at a time.
TEST(Live, ListsEveryConnectionOfABusyTable) {
  // Both objects live to the end of the test, so the connections are still open during the two
  // reads below.
  Loopback v4, v6;
  ASSERT_TRUE(v4.listen(false));
  ASSERT_TRUE(v6.listen(true));
  // Both ends of a connection are on this machine, so 150 of them make 300 rows for each address
  // family.
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(v4.connect(false, nullptr));
    ASSERT_TRUE(v6.connect(true, nullptr));
  }
  // The same connections are read in two ways, through the netlink dump and through the /proc
  // tables, and each result has to hold them all.
  const std::string diag = printed(readconnections, printnetstat);
  const std::string proc =
      printed([](const ConnectionSink& sink) { readproctcp("", sink); }, printnetstat);
  for (const Loopback* held : {&v4, &v6}) {
    for (const LoopbackConnection& c : held->connections) {
      for (const std::string* table : {&diag, &proc}) {
        EXPECT_TRUE(
            contains(*table, c.clientend + std::string(23 - c.clientend.size(), ' ') + c.serverend))
            << c.clientend << " to " << c.serverend;
        // The accepted end is a socket of its own and has a row with the two endpoints exchanged.
        EXPECT_TRUE(
            contains(*table, c.serverend + std::string(23 - c.serverend.size(), ' ') + c.clientend))
            << c.serverend << " from " << c.clientend;
      }
    }
  }
  // Both listening sockets are still open here, so their absence comes from the reader and not
  // from there being none.
  EXPECT_FALSE(contains(diag, "LISTENING"));
}

// Runs the body in a child of its own network namespace, laid out by
// tests/netns.sh, and returns what it wrote.
std::string innamespace(const std::function<std::string()>& body, std::string* why) {
  // Only the text that the body returns comes back through this pipe. Whatever else it changes, a
  // failed expectation included, stays in the child.
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    // unshare moves the calling process, so it is called in the child, and the tests that follow
    // keep their own network. The exit codes 2, 3 and 4 tell the parent which step failed. _exit
    // leaves out the exit handlers and the buffered output inherited from the test program.
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    // The script inherits the child's new namespace, so it must run after unshare, or it would set
    // up its links in the machine's own network.
    if (std::system("sh " NETNS_SCRIPT " >/dev/null 2>&1") != 0) _exit(3);
    const std::string text = body();
    const bool written =
        write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 4);
  }
  // The parent's copy of the writing end has to be closed, or the loop below would never see the
  // end of the pipe.
  close(ends[1]);
  std::string text;
  char buffer[4096];
  // Reading comes before waiting: a child whose text filled the pipe would block in write, and a
  // parent already in waitpid would wait for it forever.
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and counts as -1, which gets the general message
  // below.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 2) *why = "no network namespace can be made here";
  if (code == 3) *why = "tests/netns.sh failed: it needs ip (iproute2), veth and tun";
  // This fills in a reason only where the codes above gave none, so the caller must pass an empty
  // string.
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
        // The links, addresses and routes come from the running kernel, while the name servers and
        // the DNS suffix come from the typical tree, so the machine's own resolver settings do not
        // show.
        return printed(readipconfig(typical), printipconfig) +
               printed(physicaladdresses(readlinks()), printgetmac);
      },
      &why);
  ASSERT_TRUE(why.empty()) << why;
  // These are the texts that the recorded dumps must give as well, so a change to the script's
  // network calls for new recordings and new texts together. The indexes after the percent signs,
  // such as %2 for v0p, also depend on the order in which the links are made.
  EXPECT_EQ(text, std::string(namespaceipconfig) + namespacegetmac);
}

}  // namespace
}  // namespace reports
