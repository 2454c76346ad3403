// The connection table from sock_diag, and from /proc where the dump is
// refused.
#include "facts/sockdiag.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <linux/inet_diag.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "diag_messages.h"
#include "facts/netlink.h"
#include "facts/snapshot.h"
#include "netlink_messages.h"
#include "recorded_sources.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// A connection of one state, as the kernel sends it.
std::string diagmessage(unsigned char state) {
  return ::diagmessage(AF_INET, state, "0.0.0.0", 8080, "0.0.0.0", 0);
}

// Listening sockets are left out, and so is a state the kernel does not
// number; sock_diag's request asks for the same states by its mask.
TEST(SockDiag, ListeningSocketsAreLeftOut) {
  const struct {
    unsigned char state;
    bool listed;
  } cases[] = {{0, false}, {1, true},  {9, true},   {10, false},
               {11, true}, {12, true}, {13, false}, {255, false}};  // LISTEN is 10
  for (const auto& c : cases) {
    std::vector<int> ports;
    decodesockdiag(recorded("tcp") + diagmessage(c.state),
                   [&](const Connection& connection) { ports.push_back(connection.localport); });
    EXPECT_EQ(ports.size(), 8u + c.listed) << int{c.state};
    EXPECT_EQ(std::count(ports.begin(), ports.end(), 8080), c.listed) << int{c.state};
    if (c.state < 32) {
      EXPECT_EQ((connectionstates >> c.state & 1) != 0, c.listed) << int{c.state};
    }
  }
}

// Only the answers' own types are connections: sock_diag's and the older
// request's, not a message of a type beside them, nor netlink's own.
TEST(SockDiag, OnlyTheAnswersTypesAreConnections) {
  for (const unsigned short type :
       {NLMSG_NOOP, NLMSG_ERROR, NLMSG_DONE, 17, TCPDIAG_GETSOCK, 19, SOCK_DIAG_BY_FAMILY, 21}) {
    std::string message = diagmessage(1);
    std::memcpy(&message[offsetof(nlmsghdr, nlmsg_type)], &type, sizeof type);
    int connections = 0;
    decodesockdiag(message, [&](const Connection&) { ++connections; });
    EXPECT_EQ(connections, type == TCPDIAG_GETSOCK || type == SOCK_DIAG_BY_FAMILY) << type;
  }
  // Of IPv4 and IPv6 alone.
  for (const unsigned char family : {AF_UNSPEC, AF_UNIX, AF_INET, 3, AF_INET6, 11, AF_PACKET}) {
    std::string message = diagmessage(1);
    message[NLMSG_HDRLEN + offsetof(inet_diag_msg, idiag_family)] = static_cast<char>(family);
    int connections = 0;
    decodesockdiag(message, [&](const Connection&) { ++connections; });
    EXPECT_EQ(connections, family == AF_INET || family == AF_INET6) << int{family};
  }
}

// The rows decoded straight into the table: each end's address and port
// where it stands, the state, and an IPv6 socket's link, each family's rows
// in the dump's order.
TEST(SockDiag, RowsStraightFromTheDump) {
  Connections table;
  decodesockdiag(::diagmessage(AF_INET, 1, "10.1.0.2", 40001, "10.3.0.9", 443) +
                     ::diagmessage(AF_INET6, 8, "fe80::1", 22, "fe80::2", 51000, 3) +
                     ::diagmessage(AF_INET, 6, "10.2.0.5", 258, "10.4.0.7", 1),
                 &table);
  ASSERT_EQ(table.ipv4.size(), 2u);
  ASSERT_EQ(table.ipv6.size(), 1u);
  const auto text = [](const Connection& c) {
    char local[64], foreign[64];
    inet_ntop(c.family, c.local, local, sizeof local);
    inet_ntop(c.family, c.foreign, foreign, sizeof foreign);
    return std::string(local) + " " + std::to_string(c.localport) + " " + foreign + " " +
           std::to_string(c.foreignport) + " " + std::to_string(c.state) + " " +
           std::to_string(c.scope);
  };
  EXPECT_EQ(text(connectionof(table.ipv4[0])), "10.1.0.2 40001 10.3.0.9 443 1 0");
  EXPECT_EQ(text(connectionof(table.ipv4[1])), "10.2.0.5 258 10.4.0.7 1 6 0");
  EXPECT_EQ(text(connectionof(table.ipv6[0])), "fe80::1 22 fe80::2 51000 8 3");

  // The same rows, added one connection at a time.
  Connections added;
  decodesockdiag(::diagmessage(AF_INET, 1, "10.1.0.2", 40001, "10.3.0.9", 443) +
                     ::diagmessage(AF_INET6, 8, "fe80::1", 22, "fe80::2", 51000, 3),
                 [&](const Connection& connection) { addrow(&added, connection); });
  ASSERT_EQ(added.ipv4.size(), 1u);
  ASSERT_EQ(added.ipv6.size(), 1u);
  EXPECT_EQ(text(connectionof(added.ipv4[0])), "10.1.0.2 40001 10.3.0.9 443 1 0");
  EXPECT_EQ(text(connectionof(added.ipv6[0])), "fe80::1 22 fe80::2 51000 8 3");
}

// Where sock_diag is refused, the /proc tables list the connections; where
// it answers, they are not read as well. Where it fails after it has given
// some, those stay, and the tables are not read: their rows would list
// those again. Either way the family is not whole, and the report says so.
TEST(SockDiag, FallsBackToProcWhereTheDumpIsRefused) {
  enum How { refused, answered, failedpartway };
  // The typical tree's tables hold three connections and a listener; the
  // recorded dump, eight connections of both families, and only the dump of
  // both fails part way: its IPv4 rows stand, and IPv6's are asked again.
  const struct {
    How how;
    int rows;
    bool whole;
  } cases[] = {{refused, 3, true}, {answered, 8, true}, {failedpartway, 8, false}};
  for (const auto& c : cases) {
    TestMachine machine(typical);
    machine.kernel.connectiondump = [&](int family, const ByteSink& chunk) {
      if (c.how == refused) return Dumped::failed;
      recordeddiag(family, chunk);
      return c.how == answered || family != AF_UNSPEC ? Dumped::whole : Dumped::failed;
    };
    const Connections table = Snapshot(machine).connections();
    EXPECT_EQ(table.ipv4.size() + table.ipv6.size(), static_cast<size_t>(c.rows)) << c.how;
    EXPECT_EQ(table.ipv4whole && table.ipv6whole, c.whole) << c.how;
  }
}

// A link-local connection of /proc's table is on the link of the first
// IPv6 address that is its local one, in the kernel's order of addresses:
// not an IPv4 address of the same first bytes, nor a later link that holds
// the same address.
TEST(SockDiag, ALinkLocalConnectionFromProcIsOnItsAddresssLink) {
  const auto address = [](int family, const char* text, unsigned index) {
    ifaddrmsg header{};
    header.ifa_family = static_cast<unsigned char>(family);
    header.ifa_prefixlen = 64;
    header.ifa_index = index;
    unsigned char bytes[16] = {};
    inet_pton(family, text, bytes);
    const std::string payload(reinterpret_cast<const char*>(bytes), family == AF_INET ? 4 : 16);
    return message(RTM_NEWADDR, header, {{IFA_ADDRESS, payload}});
  };
  TestMachine machine(typical);
  machine.kernel.routingdump = [&](Dump what, const ByteSink& chunk) {
    if (what != Dump::addresses) return Dumped::failed;
    // 254.128.0.0's bytes are those of fe80:: but for its family.
    chunk(address(AF_INET, "254.128.0.0", 7) + address(AF_INET6, "fe80::", 3) +
          address(AF_INET6, "2001:db8::1", 5) + address(AF_INET6, "fe80::1", 4) +
          address(AF_INET6, "fe80::1", 6));
    return Dumped::whole;
  };
  machine.replaced["/proc/self/net/tcp6"] =
      "  sl  local_address remote_address st\n"
      "   0: 000080FE000000000000000000000000:0016 000080FE000000000000000009000000:9C40 01\n"
      "   1: 000080FE000000000000000001000000:0017 000080FE000000000000000009000000:9C41 01\n";
  const Connections table = Snapshot(machine).connections();
  std::vector<std::pair<int, int>> scopes;
  for (const Row6& row : table.ipv6) {
    const Connection connection = connectionof(row);
    scopes.emplace_back(connection.localport, connection.scope);
  }
  std::sort(scopes.begin(), scopes.end());
  EXPECT_EQ(scopes, (std::vector<std::pair<int, int>>{{22, 3}, {23, 4}}));
  // sock_diag tells the link itself: a later link that holds the address
  // keeps it.
  machine.kernel.connectiondump = [](int, const ByteSink& chunk) {
    chunk(::diagmessage(AF_INET6, 1, "fe80::1", 24, "fe80::9", 40002, 6));
    return Dumped::whole;
  };
  const Connections diag = Snapshot(machine).connections();
  ASSERT_EQ(diag.ipv6.size(), 1u);
  EXPECT_EQ(connectionof(diag.ipv6[0]).scope, 6);
}

// Where the dump of both families fails after it has given rows of each,
// IPv4's stand, not whole, and IPv6's are those of IPv6's own dump alone: a
// connection closed between the two is not listed.
TEST(SockDiag, IPv6FromItsOwnDumpAfterTheDumpOfBothFails) {
  TestMachine machine(typical);
  machine.kernel.connectiondump = [](int family, const ByteSink& chunk) {
    if (family == AF_UNSPEC) {
      chunk(::diagmessage(AF_INET, 1, "10.0.0.1", 22, "10.0.0.9", 40000) +
            ::diagmessage(AF_INET6, 1, "2001:db8::1", 22, "2001:db8::9", 40001));
      return Dumped::failed;
    }
    if (family == AF_INET6) {
      chunk(::diagmessage(AF_INET6, 1, "2001:db8::1", 22, "2001:db8::8", 40002));
    }
    return Dumped::whole;
  };
  const Connections table = Snapshot(machine).connections();
  ASSERT_EQ(table.ipv4.size(), 1u);
  EXPECT_FALSE(table.ipv4whole);
  ASSERT_EQ(table.ipv6.size(), 1u);
  EXPECT_TRUE(table.ipv6whole);
  EXPECT_EQ(connectionof(table.ipv6[0]).foreignport, 40002);
}

// A machine without a connection has empty tables, each whole.
TEST(SockDiag, NoConnectionsAtAll) {
  TestMachine machine(typical);
  machine.kernel.connectiondump = [](int, const ByteSink&) { return Dumped::whole; };
  const Connections table = Snapshot(machine).connections();
  EXPECT_TRUE(table.ipv4.empty());
  EXPECT_TRUE(table.ipv6.empty());
  EXPECT_TRUE(table.ipv4whole && table.ipv6whole);
}

}  // namespace
}  // namespace facts
