// The DHCP clients' lease files: what each decoder takes of them, and which
// server a card's lease names, or none where the files do not tell it true.
#include "facts/leases.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

const std::string leases = fixtures + "/leases";

std::string shown(const std::optional<IPv4>& address) {
  if (!address) return "none";
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, address->data(), text, sizeof text);
  return text;
}

TEST(Leases, KeyedLeaseOfNetworkdAndNetworkManager) {
  const struct {
    std::string text;
    const char *address, *server;
  } cases[] = {
      {"# This is private data. Do not parse.\nADDRESS=192.168.1.5\nNETMASK=255.255.255.0\n"
       "ROUTER=192.168.1.254\nSERVER_ADDRESS=192.168.1.1\n",
       "192.168.1.5", "192.168.1.1"},
      // NetworkManager's own client keeps the address alone.
      {"ADDRESS=10.0.0.9\n", "10.0.0.9", "none"},
      // A key that only ends with the name, and values that are no address.
      {"XADDRESS=1.1.1.1\nMY_SERVER_ADDRESS=2.2.2.2\n", "none", "none"},
      {"ADDRESS=10.0.0.9 \nSERVER_ADDRESS=10.0.0.256\n", "none", "none"},
      {std::string("ADDRESS=10.0.0.9\0x\nSERVER_ADDRESS=10.0.0.1\0", 43), "none", "none"},
      {"ADDRESS=10.0.0.9\nSERVER_ADDRESS=10.0.0.1", "10.0.0.9", "10.0.0.1"},
      // A line without its "=" sets nothing.
      {"ADDRESS=10.0.0.9\nSERVER_ADDRESS=10.0.0.1\nSERVER_ADDRESS\nADDRESS\n", "10.0.0.9",
       "10.0.0.1"},
      {"", "none", "none"},
  };
  for (const auto& c : cases) {
    const Lease lease = decodekeyedlease(c.text);
    EXPECT_EQ(shown(lease.address), c.address) << c.text;
    EXPECT_EQ(shown(lease.server), c.server) << c.text;
  }
}

// dhclient's file: the interface's last whole lease, whatever stands in its
// strings, its comments and the blocks of other kinds.
TEST(Leases, DhclientsLastWholeLeaseOfTheInterface) {
  const auto lease = [](const char* name, const char* address, const char* server,
                        const std::string& more = "") {
    return std::string("lease {\n  interface \"") + name + "\";\n  fixed-address " + address +
           ";\n" + more + "  option dhcp-server-identifier " + server + ";\n}\n";
  };
  const struct {
    std::string text;
    const char *address, *server;
  } cases[] = {
      {lease("eth0", "10.0.0.5", "10.0.0.1") + lease("eth0", "10.0.0.6", "10.0.0.2"), "10.0.0.6",
       "10.0.0.2"},
      {lease("eth0", "10.0.0.5", "10.0.0.1") + lease("eth1", "10.0.0.6", "10.0.0.2"), "10.0.0.5",
       "10.0.0.1"},
      {lease("eth0x", "10.0.0.5", "10.0.0.1") + lease("eth", "10.0.0.6", "10.0.0.2"), "none",
       "none"},
      // Cut short before its brace, the last lease is none.
      {lease("eth0", "10.0.0.5", "10.0.0.1") +
           "lease {\n  interface \"eth0\";\n  fixed-address 10.0.0.7;\n"
           "  option dhcp-server-identifier 10.0.0.3;\n",
       "10.0.0.5", "10.0.0.1"},
      // Braces and semicolons in strings and comments end nothing.
      {lease("eth0", "10.0.0.5", "10.0.0.1",
             "  option domain-name \"a;b}c\\\"}\";\n  # }\n  option domain-search \"x{\";\n"),
       "10.0.0.5", "10.0.0.1"},
      {"# lease { interface \"eth0\"; fixed-address 9.9.9.9; "
       "option dhcp-server-identifier 9.9.9.9; }\n",
       "none", "none"},
      // DHCPv6's leases and blocks within a lease are not its own statements.
      {"lease6 {\n  interface \"eth0\";\n  fixed-address 9.9.9.9;\n"
       "  option dhcp-server-identifier 9.9.9.9;\n}\n",
       "none", "none"},
      {lease("eth0", "10.0.0.5", "10.0.0.1",
             "  inner {\n    fixed-address 9.9.9.9;\n    option dhcp-server-identifier 9.9.9.9;\n"
             "  }\n"),
       "10.0.0.5", "10.0.0.1"},
      {lease("eth0", "10.0.0.5", "300.0.0.1"), "10.0.0.5", "none"},
      // Another statement of two words names no interface, and a
      // fixed-address without its address takes none.
      {lease("eth0", "10.0.0.5", "10.0.0.1",
             "  server-name \"boot\";\n  option domain-name \"example.org\";\n"
             "  fixed-address;\n"),
       "10.0.0.5", "10.0.0.1"},
      // Each statement on its own, in whatever order they come.
      {"lease {\n  option dhcp-server-identifier 10.0.0.1;\n  fixed-address 10.0.0.5;\n"
       "  interface \"eth0\";\n}\n",
       "10.0.0.5", "10.0.0.1"},
      {"}}}" + lease("eth0", "10.0.0.5", "10.0.0.1"), "10.0.0.5", "10.0.0.1"},
      // A statement cut short by its block's end ends there.
      {"lease { interface \"eth0\"; fixed-address 10.0.0.5; renew 0 }\n" +
           lease("eth0", "10.0.0.6", "10.0.0.2"),
       "10.0.0.6", "10.0.0.2"},
      {"lease { interface \"eth0\"; fixed-address 10.0.0.5; option dhcp-server-identifier "
       "10.0.0.1; }",
       "10.0.0.5", "10.0.0.1"},
  };
  for (const auto& c : cases) {
    const Lease found = decodedhclientleases(c.text, "eth0");
    EXPECT_EQ(shown(found.address), c.address) << c.text;
    EXPECT_EQ(shown(found.server), c.server) << c.text;
  }
}

Link linkof(int index, const char* name) {
  Link link;
  link.index = index;
  link.name = Text(name);
  return link;
}

// The server of each client's file, for the card that holds the lease's
// address; none where the address is not the card's, where the files
// disagree, or where one cannot be read.
TEST(Leases, ServerOfTheCardsLeaseFromEachClient) {
  const struct {
    Link link;
    const char* address;
    const char* server;
  } cases[] = {
      {linkof(2, "eth0"), "192.168.1.5", "192.168.1.1"},  // systemd-networkd
      {linkof(3, "wlan0"), "10.0.0.9", "10.0.0.1"},       // NetworkManager
      {linkof(4, "eth1"), "172.16.0.5", "172.16.0.254"},  // dhclient, its last lease
      {linkof(2, "eth0"), "192.168.1.6", "none"},         // Another address's lease.
      {linkof(9, "wlan0x"), "10.0.0.9", "10.9.9.9"},     {linkof(9, "eth9"), "10.0.0.9", "none"},
      {linkof(5, "eth2"), "10.2.0.5", "10.2.0.1"},  // dhclient, a file of the link's own
      {linkof(6, "wlan1"), "10.1.0.9", "none"},     // Two of NetworkManager's that disagree.
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        shown(readdhcpserver(TestMachine(leases), c.link, {address(c.link.index, c.address, 24)})),
        c.server)
        << c.link.name.bytes();
  }

  const Link eth0 = linkof(2, "eth0");
  const std::vector<Address> leased = {address(2, "192.168.1.5", 24)};
  const std::string networkd = "/run/systemd/netif/leases/2";
  const std::string dhclient = "/var/lib/dhcp/dhclient.leases";
  const auto eth0lease = [](const char* server) {
    return std::string("lease { interface \"eth0\"; fixed-address 192.168.1.5; ") +
           "option dhcp-server-identifier " + server + "; }\n";
  };
  TestMachine refused(leases), unknown(leases), garbled(leases), disagreeing(leases),
      agreeing(leases), unlisted(leases);
  refused.refused = {networkd};
  unknown.unknown = {networkd};
  garbled.replaced[networkd] = "ADDRESS=192.168.1.5\nSERVER_ADDRESS=192.168.1\n";
  disagreeing.replaced[dhclient] = eth0lease("192.168.1.2");
  agreeing.replaced[dhclient] = eth0lease("192.168.1.1");
  unlisted.refused = {"/run/systemd/netif/leases"};
  unlisted.replaced[dhclient] = eth0lease("192.168.1.3");
  unlisted.unlisted = {dhclient};
  for (TestMachine* machine : {&refused, &unknown, &garbled, &disagreeing, &unlisted}) {
    EXPECT_EQ(shown(readdhcpserver(*machine, eth0, leased)), "none");
  }
  EXPECT_EQ(shown(readdhcpserver(agreeing, eth0, leased)), "192.168.1.1");
  // The card's other addresses beside the leased one.
  EXPECT_EQ(shown(readdhcpserver(agreeing, eth0,
                                 {address(2, "192.168.7.7", 24), address(2, "192.168.1.5", 24)})),
            "192.168.1.1");
}

// Each answer of the machine failing in turn: the server is the lease's,
// or none, never another.
TEST(Leases, EachAnswerFailingInTurnNamesNoOtherServer) {
  const Link eth1 = linkof(4, "eth1");
  const std::vector<Address> leased = {address(4, "172.16.0.5", 16)};
  TestMachine whole(leases);
  ASSERT_EQ(shown(readdhcpserver(whole, eth1, leased)), "172.16.0.254");
  int none = 0;
  for (long answer = 0; answer < whole.answers; ++answer) {
    TestMachine machine(leases);
    machine.failing = {answer};
    const std::string server = shown(readdhcpserver(machine, eth1, leased));
    EXPECT_TRUE(server == "172.16.0.254" || server == "none") << answer << ": " << server;
    none += server == "none" ? 1 : 0;
  }
  EXPECT_GT(none, 0);
}

}  // namespace
}  // namespace facts
