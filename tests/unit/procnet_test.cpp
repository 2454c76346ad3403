// The older /proc network tables: links, addresses and gateways.
#include "facts/procnet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "facts/files.h"
#include "facts/live/livemachine.h"
#include "facts/procroutes.h"
#include "facts/proctcp.h"
#include "facts/swaps.h"
#include "facts/sysfs.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// The older tables tell what netlink tells: the link names past the two
// heading lines, each IPv6 address with its link, prefix and flags, and the
// main table's defaults with a router, each router once a link, but not
// those of a source, cloned for one destination, refused or down.
TEST(ProcNet, TablesTellTheLinksAddressesAndGateways) {
  const TestMachine machine(typical), damagedmachine(malformed), none(missing);
  const auto names = readlinknames(machine);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(bytes(*names), (std::vector<std::string>{"lo", "eth0", "wlan0"}));

  const auto addresses = readifinet6(machine);
  ASSERT_TRUE(addresses.has_value());
  std::vector<std::string> shown;
  for (const Address& a : *addresses) {
    shown.push_back(std::to_string(a.index) + " " + text(a) + "/" + std::to_string(a.prefix) + " " +
                    std::to_string(a.flags) + (a.family == AF_INET6 ? "" : " not IPv6"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1 ::1/128 128", "2 fe80::5/64 128",
                                             "2 2001:db8::5/64 0", "2 2001:db8::9a/64 1"}));

  std::vector<Link> links(3);
  for (int i = 0; i < 3; ++i) {
    links[i].index = i + 1;
    links[i].name = Text(i == 0 ? "lo" : i == 1 ? "eth0" : "wlan0");
  }
  const auto gateways = readprocgateways(machine, links);
  ASSERT_TRUE(gateways.has_value());
  shown.clear();
  for (const Gateway& g : *gateways) shown.push_back(std::to_string(g.index) + " " + text(g));
  EXPECT_EQ(shown, (std::vector<std::string>{"2 192.168.1.1", "2 fe80::1", "3 2001:db8::1"}));
  // Two links of one name, as a rename between two reads may show them: a
  // route of that name stands on one of them alone.
  std::vector<Link> samename = {links[1], links[1]};
  samename[1].index = 9;
  const auto once = readprocgateways(machine, samename);
  ASSERT_TRUE(once.has_value());
  EXPECT_EQ(once->size(), 2u);

  // Rows cut short, of bad hex, of a name too long for a link, or of a link
  // that is gone, are left out; a kernel without IPv6 has no IPv6 tables.
  links[0].index = 7;
  links[0].name = Text("eth1");
  const auto damaged = readprocgateways(damagedmachine, {links[0]});
  ASSERT_TRUE(damaged.has_value());
  ASSERT_EQ(damaged->size(), 1u);
  EXPECT_EQ(text((*damaged)[0]), "192.168.1.2");
  EXPECT_EQ((*damaged)[0].index, 7);
  const auto noipv6 = readifinet6(damagedmachine);
  ASSERT_TRUE(noipv6.has_value());
  EXPECT_TRUE(noipv6->empty());

  // Without the tables there is nothing to tell: not the same as none.
  EXPECT_FALSE(readlinknames(none).has_value());
  EXPECT_FALSE(readifinet6(none).has_value());
  EXPECT_FALSE(readprocgateways(none, links).has_value());
}

// Hand-written rows of each table at the edges of their fields.
// Whether one family's /proc table of connections is read whole.
bool tcpread(const TestMachine& machine, int family) {
  return procconnections(machine, family, [](const Connection&) {});
}

// The kernel begins its tables of links, routes, connections and swap
// areas with a header line, and ends every line: a table without its
// header, cut short of its last line end, or read empty, is one not read
// whole, and tells nothing. The IPv6 addresses' table has no header, and
// may be empty.
TEST(ProcNet, TablesOfTheKernelsForm) {
  const struct {
    std::string path;
    std::function<bool(const TestMachine&)> read;
    bool emptyknown;
  } tables[] = {
      {"/proc/self/net/dev", [](const TestMachine& m) { return readlinknames(m).has_value(); },
       false},
      {"/proc/self/net/route",
       [](const TestMachine& m) { return readprocgateways(m, {}).has_value(); }, false},
      {"/proc/self/net/tcp", [](const TestMachine& m) { return tcpread(m, AF_INET); }, false},
      {"/proc/self/net/tcp6", [](const TestMachine& m) { return tcpread(m, AF_INET6); }, false},
      {"/proc/swaps", [](const TestMachine& m) { return readswaps(m).has_value(); }, false},
      {"/proc/self/net/if_inet6", [](const TestMachine& m) { return readifinet6(m).has_value(); },
       true},
  };
  for (const auto& t : tables) {
    const std::string whole = readtext(TestMachine(typical), t.path).value_or("");
    ASSERT_FALSE(whole.empty()) << t.path;
    const size_t firstend = whole.find('\n');
    const struct {
      const char* how;
      std::string text;
      bool known;
    } cases[] = {
        {"whole", whole, true},
        {"without its header", whole.substr(firstend + 1), t.emptyknown},
        {"cut short of its last line end", whole.substr(0, whole.size() - 1), false},
        {"empty", "", t.emptyknown},
    };
    for (const auto& c : cases) {
      TestMachine machine(typical);
      machine.replaced[t.path] = c.text;
      EXPECT_EQ(t.read(machine), c.known) << t.path << " " << c.how;
    }
  }
}

// A machine whose /proc/self/net is of the kind given.
class NetFolderOfKind : public TestMachine {
 public:
  explicit NetFolderOfKind(FileKind folder) : TestMachine(typical), folder_(folder) {}
  FileKind kind(const std::string& path) const override {
    return path == "/proc/self/net" ? folder_ : TestMachine::kind(path);
  }

 private:
  FileKind folder_;
};

// An IPv6 table missing from a folder that is there is one that a kernel
// without IPv6 keeps none of: it tells none. IPv4's tables, and any table
// missing where the folder is no folder or cannot be looked at, tell
// nothing.
TEST(ProcNet, ATableMissing) {
  const struct {
    std::string name;
    std::function<bool(const TestMachine&)> read;
    bool ipv6;
  } tables[] = {
      {"if_inet6", [](const TestMachine& m) { return readifinet6(m).has_value(); }, true},
      {"ipv6_route", [](const TestMachine& m) { return readprocgateways(m, {}).has_value(); },
       true},
      {"tcp6", [](const TestMachine& m) { return tcpread(m, AF_INET6); }, true},
      {"route", [](const TestMachine& m) { return readprocgateways(m, {}).has_value(); }, false},
      {"tcp", [](const TestMachine& m) { return tcpread(m, AF_INET); }, false},
  };
  for (const auto& t : tables) {
    for (const FileKind folder : {FileKind::directory, FileKind::other, FileKind::unknown}) {
      NetFolderOfKind machine(folder);
      machine.absent.insert("/proc/self/net/" + t.name);
      EXPECT_EQ(t.read(machine), t.ipv6 && folder == FileKind::directory)
          << t.name << " " << static_cast<int>(folder);
    }
  }
}

TEST(ProcNet, RowsAtTheEdgesOfTheirFields) {
  const std::string v6 = "20010db8000000000000000000000001";
  const struct {
    std::string row;
    bool kept;
  } inet6[] = {{v6 + " 02 40 00 00 eth0", true},
               {v6 + " 7fffffff 80 00 00 eth0", true},   // The largest index.
               {v6 + " 80000000 40 00 00 eth0", false},  // Past an int.
               {v6 + " 00 40 00 00 eth0", false},        // No link.
               {v6 + " 02 81 00 00 eth0", false},        // A prefix past 128.
               {v6.substr(1) + " 02 40 00 00 eth0", false},
               {v6 + "0 02 40 00 00 eth0", false},
               {v6 + " 02 40 00 eth0", false},
               {v6 + " 02 40 00 0g eth0", false},  // Flags of no hex number.
               {v6.substr(0, 30) + "0g 02 40 00 00 eth0", false}};
  for (const auto& c : inet6) {
    std::vector<Address> found;
    decodeifinet6(c.row + "\n", &found);
    EXPECT_EQ(found.size(), c.kept ? 1u : 0u) << c.row;
  }
  // In one table, the rows left out first: each row on its own.
  std::string table;
  size_t kept = 0;
  for (auto c = std::rbegin(inet6); c != std::rend(inet6); ++c) {
    table += c->row + "\n";
    kept += c->kept ? 1 : 0;
  }
  std::vector<Address> all;
  decodeifinet6(table, &all);
  EXPECT_EQ(all.size(), kept);
  // A row's address holds each of its sixteen bytes, in the row's order.
  std::vector<Address> found;
  decodeifinet6("000102030405060708090a0b0c0d0eff 02 40 00 00 eth0\n", &found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(std::vector<int>(std::begin(found[0].bytes), std::end(found[0].bytes)),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255}));
  std::vector<Text> names;
  decodedevnames(
      "heading\nheading\n  eth0: 1 2\nno colon\n: 1\n  a/b: 1\n"
      "  fifteen-chars-x: 1\n  sixteen-chars-xy: 1\n",
      &names);
  EXPECT_EQ(bytes(names), (std::vector<std::string>{"eth0", "fifteen-chars-x"}));
  // The first two lines are the header, whatever they hold; a name with no
  // colon after it is none.
  names.clear();
  decodedevnames("lo: 1\nlo2: 2\n  eth0: 1\n  eth1\n", &names);
  EXPECT_EQ(bytes(names), std::vector<std::string>{"eth0"});
}

// sysfs's links stand only where each of a link's files reads as its
// kind: a hardware address of whole bytes, colons between them.
TEST(ProcNet, SysfsLinksOfWholeFilesOnly) {
  const struct {
    const char* address;
    bool read;
  } addresses[] = {{"52:54:00:ab:cd:ef\n", true}, {"\n", true},          {"a\n", false},
                   {"52:54:00:ab:cd:e\n", false}, {"zz:54:00\n", false}, {"52-54-00\n", false}};
  // The typical tree's wlan0 is up, but tells no carrier.
  const std::string carrier = "/sys/class/net/wlan0/carrier";
  for (const auto& a : addresses) {
    TestMachine machine(typical);
    machine.replaced[carrier] = "0\n";
    machine.replaced["/sys/class/net/eth0/address"] = a.address;
    EXPECT_EQ(readsysfslinks(machine).has_value(), a.read) << a.address;
  }
  for (const char* file : {"ifindex", "type", "flags", "address"}) {
    TestMachine machine(typical);
    machine.replaced[carrier] = "0\n";
    machine.refused = {std::string("/sys/class/net/eth0/") + file};
    EXPECT_FALSE(readsysfslinks(machine).has_value()) << file;
  }
}

// A default route is one to 0.0.0.0/0 or ::/0, up, through a router that
// is an address: not one to another destination, nor through no router.
TEST(ProcNet, DefaultRoutesOnly) {
  const struct {
    const char* row;
    bool kept;
  } inet[] = {{"eth0 00000000 0101A8C0 0003 0 0 0 00000000 0 0 0", true},
              {"eth0 0000000A 0101A8C0 0003 0 0 0 00000000 0 0 0", false},
              {"eth0 00000000 0101A8C0 0003 0 0 0 000000FF 0 0 0", false},
              {"eth0 00000000 00000000 0003 0 0 0 00000000 0 0 0", false},
              {"eth0 00000000 0101A8C0 0002 0 0 0 00000000 0 0 0", false},
              {"eth0 00000000 0101A8C0 0001 0 0 0 00000000 0 0 0", false}};
  for (const auto& c : inet) {
    std::vector<NamedGateway> found;
    decoderoute(std::string("Iface Destination Gateway Flags\n") + c.row + "\n", &found);
    EXPECT_EQ(found.size(), c.kept ? 1u : 0u) << c.row;
  }
  const std::string zero(32, '0'), router = "fe800000000000000000000000000001";
  const struct {
    std::string row;
    bool kept;
  } inet6[] = {{zero + " 00 " + zero + " 00 " + router + " 00000400 0 0 00000003 eth0", true},
               {zero + " 00 " + zero + " 00 " + zero + " 00000400 0 0 00000003 eth0", false},
               {zero + " 40 " + zero + " 00 " + router + " 00000400 0 0 00000003 eth0", false},
               {zero + " 00 " + zero + " 00 " + router + " 00000400 0 0 00000002 eth0", false},
               {zero + " 00 " + zero + " 00 " + router + " 00000400 0 0 00000001 eth0", false}};
  for (const auto& c : inet6) {
    std::vector<NamedGateway> found;
    decodeipv6route(c.row + "\n", &found);
    EXPECT_EQ(found.size(), c.kept ? 1u : 0u) << c.row;
  }
}

}  // namespace
}  // namespace facts
