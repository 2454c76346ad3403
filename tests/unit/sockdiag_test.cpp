// The connection table from sock_diag, and from /proc where the dump is
// refused.
#include "facts/sockdiag.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "diag_messages.h"
#include "facts/netlink.h"
#include "facts/snapshot.h"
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
    machine.kernel.diagdump = [&](int family, const Bytes& chunk) {
      if (c.how == refused) return Dumped::failed;
      recordeddiag(family, chunk);
      return c.how == answered || family != AF_UNSPEC ? Dumped::whole : Dumped::failed;
    };
    const Connections table = Snapshot(machine).connections();
    EXPECT_EQ(table.ipv4.size() + table.ipv6.size(), static_cast<size_t>(c.rows)) << c.how;
    EXPECT_EQ(table.ipv4whole && table.ipv6whole, c.whole) << c.how;
  }
}

// Where the dump of both families fails after it has given rows of each,
// IPv4's stand, not whole, and IPv6's are those of IPv6's own dump alone: a
// connection closed between the two is not listed.
TEST(SockDiag, IPv6FromItsOwnDumpAfterTheDumpOfBothFails) {
  TestMachine machine(typical);
  machine.kernel.diagdump = [](int family, const Bytes& chunk) {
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
  machine.kernel.diagdump = [](int, const Bytes&) { return Dumped::whole; };
  const Connections table = Snapshot(machine).connections();
  EXPECT_TRUE(table.ipv4.empty());
  EXPECT_TRUE(table.ipv6.empty());
  EXPECT_TRUE(table.ipv4whole && table.ipv6whole);
}

}  // namespace
}  // namespace facts
