// The connection table: its words, its wrapped endpoints and its rows, from
// the recorded sock_diag dump, the /proc tables and a made-up big table.
#include "reports/netstat.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "diag_messages.h"
#include "facts/files.h"
#include "facts/proctcp.h"
#include "facts/snapshot.h"
#include "facts/sockdiag.h"
#include "ntop.h"
#include "sametext.h"
#include "scripted_reads.h"
#include "test_machine.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// Each row on one line, a long endpoint pushing the rest of its row on, in
// Windows' order: IPv4's before IPv6's, each by local address and port,
// then foreign address and port.
TEST(NetStat, RecordedConnectionsWithoutListenersOneALineInOrder) {
  const std::string dump = recorded("tcp");
  const std::string table = printed(
      inorder([&](const ConnectionSink& sink) { decodesockdiag(dump, sink); }), printsource);
  EXPECT_EQ(table,
            "\nActive Connections\n\n"
            "  Proto  Local Address          Foreign Address        State\n"
            "  TCP    10.1.0.2:38757         10.3.0.2:36677         ESTABLISHED\n"
            "  TCP    10.2.0.2:34523         10.3.0.2:36677         FIN_WAIT_2\n"
            "  TCP    10.2.0.2:44687         10.3.0.2:47319         ESTABLISHED\n"
            "  TCP    10.3.0.2:36677         10.1.0.2:38757         ESTABLISHED\n"
            "  TCP    10.3.0.2:36677         10.2.0.2:34523         CLOSE_WAIT\n"
            "  TCP    [::ffff:10.3.0.2]:47319  [::ffff:10.2.0.2]:44687  ESTABLISHED\n"
            "  TCP    [2001:db8:1::2]:53657  [2001:db8:3::2]:47319  ESTABLISHED\n"
            "  TCP    [2001:db8:3::2]:47319  [2001:db8:1::2]:53657  ESTABLISHED\n");
}

// Windows' order, the fields compared as numbers, not as text: IPv4's rows
// before IPv6's, handed over mixed, then by local address, local port,
// foreign address and foreign port; rows of equal addresses by their ports.
TEST(NetStat, RowsInWindowsOrder) {
  const auto made = [](int family, const char* local, unsigned short localport, const char* foreign,
                       unsigned short foreignport) {
    Connection connection;
    connection.family = family;
    inet_pton(family, local, connection.local);
    inet_pton(family, foreign, connection.foreign);
    connection.localport = localport;
    connection.foreignport = foreignport;
    connection.state = 1;
    return connection;
  };
  const std::vector<Connection> handed = {
      made(AF_INET6, "2001:db8::1", 1, "::1", 1),   made(AF_INET, "10.0.0.2", 80, "1.1.1.1", 5),
      made(AF_INET, "10.0.0.1", 443, "1.1.1.1", 1), made(AF_INET6, "::2", 1, "::1", 1),
      made(AF_INET, "10.0.0.1", 80, "2.2.2.2", 1),  made(AF_INET, "10.0.0.1", 80, "1.1.1.1", 10),
      made(AF_INET6, "::1", 8080, "::1", 443),      made(AF_INET, "10.0.0.1", 80, "1.1.1.1", 9),
      made(AF_INET6, "::1", 443, "::1", 8080),      made(AF_INET, "9.0.0.1", 256, "1.1.1.1", 1),
      made(AF_INET, "9.0.0.1", 1, "1.1.1.1", 1),
  };
  const std::string table = printed(inorder([&](const ConnectionSink& sink) {
                                      for (const Connection& connection : handed) sink(connection);
                                    }),
                                    printsource);
  EXPECT_EQ(tablerows(table),
            (std::vector<std::string>{
                "  TCP    9.0.0.1:1              1.1.1.1:1              ESTABLISHED",
                "  TCP    9.0.0.1:256            1.1.1.1:1              ESTABLISHED",
                "  TCP    10.0.0.1:80            1.1.1.1:9              ESTABLISHED",
                "  TCP    10.0.0.1:80            1.1.1.1:10             ESTABLISHED",
                "  TCP    10.0.0.1:80            2.2.2.2:1              ESTABLISHED",
                "  TCP    10.0.0.1:443           1.1.1.1:1              ESTABLISHED",
                "  TCP    10.0.0.2:80            1.1.1.1:5              ESTABLISHED",
                "  TCP    [::1]:443              [::1]:8080             ESTABLISHED",
                "  TCP    [::1]:8080             [::1]:443              ESTABLISHED",
                "  TCP    [::2]:1                [::1]:1                ESTABLISHED",
                "  TCP    [2001:db8::1]:1        [::1]:1                ESTABLISHED",
            }));
}

// Every state the kernel numbers, in the Windows tool's words; a number
// outside them gives no row, and /proc's listeners none either.
TEST(NetStat, EveryStateByName) {
  const char* const names[] = {nullptr,        "ESTABLISHED", "SYN_SENT",  "SYN_RECEIVED",
                               "FIN_WAIT_1",   "FIN_WAIT_2",  "TIME_WAIT", "CLOSED",
                               "CLOSE_WAIT",   "LAST_ACK",    "LISTENING", "CLOSING",
                               "SYN_RECEIVED", nullptr,       nullptr};
  for (int state = 0; state < 15; ++state) {
    Connection connection;
    connection.family = AF_INET;
    connection.state = state;
    const std::string table =
        printed(inorder([&](const ConnectionSink& sink) { sink(connection); }), printsource);
    const std::string header = "  Proto  Local Address          Foreign Address        State\n";
    const std::string row = table.substr(table.find(header) + header.size());
    if (names[state] == nullptr) {
      EXPECT_EQ(row, "") << state;
    } else {
      EXPECT_EQ(row, std::string("  TCP    0.0.0.0:0              0.0.0.0:0              ") +
                         names[state] + "\n")
          << state;
    }
  }
  // The same from /proc's table, where each row's state is its hex number.
  std::string table = "  sl  local_address rem_address   st\n";
  std::vector<std::string> named;
  for (int state = 0; state < 15; ++state) {
    char row[64];
    std::snprintf(row, sizeof row, "%4d: 0100007F:%04X 0200000A:01BB %02X\n", state, 1000 + state,
                  state);
    table += row;
    if (names[state] != nullptr && state != 10) {
      std::snprintf(row, sizeof row, "  TCP    127.0.0.1:%-4d         10.0.0.2:443           ",
                    1000 + state);
      named.push_back(row + std::string(names[state]));
    }
  }
  TestMachine machine(typical);
  machine.replaced["/proc/self/net/tcp"] = table;
  machine.replaced["/proc/self/net/tcp6"] = "  sl  local_address remote_address st\n";
  EXPECT_EQ(tablerows(printed(proctables(machine), printsource)), named);
  Connection wide;
  wide.family = AF_INET;
  wide.state = 1;
  std::fill(std::begin(wide.local), std::begin(wide.local) + 4, 255);
  wide.localport = 65535;
  EXPECT_TRUE(
      contains(printed(inorder([&](const ConnectionSink& sink) { sink(wide); }), printsource),
               "  TCP    255.255.255.255:65535  0.0.0.0:0              ESTABLISHED\n"));
  // The widest IPv6 endpoints in both columns, on one line.
  Connection widest;
  widest.family = AF_INET6;
  widest.state = 2;
  const unsigned char mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  std::memcpy(widest.local, mapped, 16);
  std::memset(widest.foreign, 0xff, 16);
  widest.foreign[0] = 0xfe;
  widest.localport = widest.foreignport = 65535;
  EXPECT_TRUE(contains(printed(inorder([&](const ConnectionSink& sink) {
                                 for (int i = 0; i < 2000; ++i) sink(widest);
                               }),
                               printsource),
                       "  TCP    [::ffff:255.255.255.255]:65535  "
                       "[feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff]:65535  SYN_SENT\n"));
}

// Each IPv6 endpoint as glibc's inet_ntop writes it (ntop.h): every pattern
// of zero and nonzero groups, with short and long groups, and the IPv4
// forms that it writes with dots. All go in one table, each row's addresses
// unlike the row's before, and some of them IPv4 addresses with the same
// first bytes as the IPv6 address before them.
TEST(NetStat, EndpointsAsInetNtopWritesThem) {
  std::vector<std::vector<unsigned char>> addresses;
  for (const unsigned group : {0x1u, 0xabcu, 0xffffu}) {
    for (unsigned zeros = 0; zeros < 256; ++zeros) {
      std::vector<unsigned char> address(16);
      for (int i = 0; i < 8; ++i) {
        if ((zeros & (1u << i)) != 0) continue;
        address[2 * i] = static_cast<unsigned char>(group >> 8);
        address[2 * i + 1] = static_cast<unsigned char>(group);
      }
      addresses.push_back(address);
    }
  }
  for (const unsigned five : {0x0u, 0xffffu, 0xfffeu}) {
    for (const unsigned six : {0x0u, 0x0a00u, 0x7f00u}) {
      for (const unsigned seven : {0x0u, 0x1u, 0x0100u}) {
        std::vector<unsigned char> address(16);
        const unsigned groups[] = {five, six, seven};
        for (int i = 0; i < 3; ++i) {
          address[10 + 2 * i] = static_cast<unsigned char>(groups[i] >> 8);
          address[11 + 2 * i] = static_cast<unsigned char>(groups[i]);
        }
        addresses.push_back(address);
      }
    }
  }
  std::vector<Connection> connections;
  std::vector<std::string> expected;
  const auto shown = [](int family, const unsigned char* address) {
    const std::string text = referencetext(family, address);
    return family == AF_INET6 ? "[" + text + "]" : text;
  };
  for (size_t i = 0; i < addresses.size(); ++i) {
    for (const int family : {AF_INET6, AF_INET}) {
      if (family == AF_INET && i % 7 != 0) continue;
      Connection connection;
      connection.family = family;
      connection.state = 1;
      std::memcpy(connection.local, addresses[i].data(), 16);
      std::memcpy(connection.foreign, addresses[(i + 1) % addresses.size()].data(), 16);
      connection.localport = 7;
      connection.foreignport = 9;
      connections.push_back(connection);
      // Each address padded to 21, two blanks after it.
      std::string row = "  TCP    ";
      for (const std::string& endpoint :
           {shown(family, connection.local) + ":7", shown(family, connection.foreign) + ":9"}) {
        row += endpoint + std::string(endpoint.size() < 21 ? 23 - endpoint.size() : 2, ' ');
      }
      expected.push_back(row + "ESTABLISHED");
    }
  }
  const std::string table = printed(inorder([&](const ConnectionSink& sink) {
                                      for (const Connection& connection : connections)
                                        sink(connection);
                                    }),
                                    printsource);
  // The same rows, in the table's order. IPv4's take the first four bytes
  // of the addresses, so that some are one connection, listed once.
  std::vector<std::string> rows = tablerows(table);
  std::sort(rows.begin(), rows.end());
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]);
}

TEST(NetStat, ProcTablesListConnectionsButNotListeningSockets) {
  std::vector<std::string> rows;
  const auto collect = [&](const std::string& root) {
    const TestMachine machine(root);
    rows = tablerows(printed(proctables(machine), printsource));
  };
  collect(typical);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "  TCP    127.0.0.1:3306         127.0.0.2:41922        TIME_WAIT",
                      "  TCP    192.168.1.5:54000      34.216.184.93:443      ESTABLISHED",
                      "  TCP    [::1]:8080             [2001:db8::7]:45474    ESTABLISHED"}));
  // Of the damaged table: rows cut short, a field of bad hex, addresses of
  // two families' lengths in one row (left out), and a queue beside a state
  // that has none (listed by its state, as ss lists it). Its tcp6 reads
  // empty, without the header that the kernel always writes.
  collect(malformed);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "  TCP    127.0.0.1:3306         127.0.0.1:41922        ESTABLISHED",
                      "  TCP    127.0.0.1:3307         127.0.0.1:41923        TIME_WAIT"}));
  // Its IPv6 table has no header line, and is not the kernel's.
  EXPECT_TRUE(contains(printed(proctables(TestMachine(malformed)), printsource),
                       "\nIPv6 connections: unavailable\n\nActive Connections\n"));
  // Tables that cannot be read list nothing, and say so above the table,
  // where no reader of it takes the words for a row.
  collect(missing);
  EXPECT_EQ(rows, std::vector<std::string>());
  EXPECT_EQ(printed(proctables(TestMachine(missing)), printsource),
            "\nIPv4 connections: unavailable\n"
            "\nIPv6 connections: unavailable\n"
            "\nActive Connections\n\n"
            "  Proto  Local Address          Foreign Address        State\n");
}

// A table whose read fails part way: the rows of the whole lines read
// before it are listed, once each; the line that the failure cut short of
// its end is not, though it holds every field.
TEST(NetStat, AProcTableCutByAFailedRead) {
  const std::string heading = "  sl  local_address rem_address   st\n";
  const std::string row1 = "   1: 0501A8C0:D2F0 5DB8D822:01BB 01\n";
  const std::string row2 = "   2: 0100007F:0CEA 0100007F:A3C2 06\n";
  const std::string read = heading + row1 + row2.substr(0, row2.size() - 1);
  for (const bool more : {false, true}) {
    std::vector<unsigned short> ports;
    // With more, the read hands over row 2's end too, in the same piece.
    const bool ok =
        readpiecesfrom(reading({more ? heading + row1 + row2 : read, readfails}), unbounded,
                       tablelines([&](const Connection& c) { ports.push_back(c.localport); }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(ports, more ? (std::vector<unsigned short>{0xD2F0, 0x0CEA})
                          : std::vector<unsigned short>{0xD2F0})
        << more;
  }
}

// A /proc table read in pieces while it changes hands some rows over
// twice: each connection is listed once, in the state of its later row,
// beside its neighbours of the same local or foreign end, in both families.
TEST(NetStat, ARowReadTwiceIsListedOnce) {
  const std::string heading = "  sl  local_address rem_address   st\n";
  const std::string a = "   0: 0100007F:0CEA 0200000A:A3C2 02\n";
  const std::string again = "   7: 0100007F:0CEA 0200000A:A3C2 01\n";
  const std::string b = "   1: 0100007F:0CEA 0200000A:A3C3 01\n";
  const std::string c = "   2: 0100007F:0CEB 0200000A:A3C2 06\n";
  // ::1 to 2001:db8::5, and to 2001:db8::6.
  const std::string loopback = "00000000000000000000000001000000";
  const std::string d = "   0: " + loopback + ":0CEA B80D0120000000000000000005000000:A3C2 02\n";
  const std::string dagain =
      "   4: " + loopback + ":0CEA B80D0120000000000000000005000000:A3C2 06\n";
  const std::string e = "   1: " + loopback + ":0CEA B80D0120000000000000000006000000:A3C2 01\n";
  TestMachine machine(typical);
  machine.replaced["/proc/self/net/tcp"] = heading + a + b + c + b + again + c;
  machine.replaced["/proc/self/net/tcp6"] =
      "  sl  local_address remote_address st\n" + d + e + e + dagain;
  EXPECT_EQ(tablerows(printed(proctables(machine), printsource)),
            (std::vector<std::string>{
                "  TCP    127.0.0.1:3306         10.0.0.2:41922         ESTABLISHED",
                "  TCP    127.0.0.1:3306         10.0.0.2:41923         ESTABLISHED",
                "  TCP    127.0.0.1:3307         10.0.0.2:41922         TIME_WAIT",
                "  TCP    [::1]:3306             [2001:db8::5]:41922    TIME_WAIT",
                "  TCP    [::1]:3306             [2001:db8::6]:41922    ESTABLISHED"}));
}

// A table of many output chunks lists each connection once, in order.
TEST(NetStat, ABigTableListsEachConnectionOnce) {
  const int count = 5000;
  const std::string table = printed(inorder([&](const ConnectionSink& sink) {
                                      for (int i = 0; i < count; ++i) {
                                        Connection connection;
                                        connection.family = AF_INET;
                                        connection.local[0] = 127;
                                        connection.foreign[0] = 10;
                                        connection.localport = static_cast<unsigned short>(i + 1);
                                        connection.foreignport = 443;
                                        connection.state = 1;
                                        sink(connection);
                                      }
                                    }),
                                    printsource);
  int row = 0;
  for (const std::string& line : tablerows(table)) {
    const std::string local = "127.0.0.0:" + std::to_string(++row);
    ASSERT_EQ(line, "  TCP    " + local + std::string(23 - local.size(), ' ') +
                        "10.0.0.0:443           ESTABLISHED");
  }
  EXPECT_EQ(row, count);
}

// Both families asked for at once: IPv4's rows, then IPv6's, however many;
// a dump of both that fails after some IPv4 rows leaves the rest of IPv4
// unavailable and asks for IPv6 on its own, whose rows alone stand (those
// of the failed dump may have closed since); one that fails before any row
// asks for each family on its own.
TEST(NetStat, BothFamiliesAtOnce) {
  enum Both { whole, failsafterrows, failsbefore };
  const struct {
    Both both;
    int ipv6;                   // Rows, each after an IPv4 one.
    std::string notes;          // What stands above the table.
    std::vector<int> askedfor;  // The families asked for on their own.
  } cases[] = {
      {whole, 10, "", {}},
      {whole, 30000, "", {}},
      {failsafterrows, 10, "\nIPv4 connections: unavailable\n", {AF_INET6}},
      {failsbefore, 10, "", {AF_INET, AF_INET6}},
  };
  for (const auto& c : cases) {
    const auto made = [](int family, int i) {
      Connection connection;
      connection.family = family;
      connection.local[0] = family == AF_INET ? 127 : 0xfd;
      connection.localport = static_cast<unsigned short>(i + 1);
      connection.foreignport = 443;
      connection.state = 1;
      return connection;
    };
    std::vector<int> askedfor;
    const std::string table = printed(
        [&](int family, const ConnectionSink& sink) {
          if (family != AF_UNSPEC) askedfor.push_back(family);
          if (family == AF_UNSPEC && c.both == failsbefore) return false;
          const int ipv4 = family == AF_UNSPEC && c.both == failsafterrows ? 2 : c.ipv6;
          for (int i = 0; i < std::max(ipv4, c.ipv6); ++i) {
            if (family != AF_INET6 && i < ipv4) sink(made(AF_INET, i));
            if (family != AF_INET && (i < ipv4 || c.both != failsafterrows)) {
              const bool closed = family == AF_UNSPEC && c.both == failsafterrows;
              sink(made(AF_INET6, closed ? 1000 + i : i));
            }
          }
          return family != AF_UNSPEC || c.both == whole;
        },
        printsource);
    std::string expected;
    const auto rows = [&](int family, int count) {
      for (int i = 0; i < count; ++i) {
        const std::string local =
            (family == AF_INET ? "127.0.0.0:" : "[fd00::]:") + std::to_string(i + 1);
        const std::string foreign = family == AF_INET ? "0.0.0.0:443" : "[::]:443";
        expected += "  TCP    " + local + std::string(23 - local.size(), ' ') + foreign +
                    std::string(23 - foreign.size(), ' ') + "ESTABLISHED\n";
      }
    };
    rows(AF_INET, c.both == failsafterrows ? 2 : c.ipv6);
    rows(AF_INET6, c.ipv6);
    EXPECT_EQ(table.substr(0, table.find("\nActive Connections\n")), c.notes)
        << c.both << " " << c.ipv6;
    const size_t start = table.find("  TCP ");
    EXPECT_TRUE(sametext(start == std::string::npos ? "" : table.substr(start), expected))
        << c.both << " " << c.ipv6;
    EXPECT_EQ(askedfor, c.askedfor) << c.both << " " << c.ipv6;
  }
}

// A link-local address names its link by index, as Windows writes it and
// as ipconfig does for the same link: from sock_diag's socket, or, where
// /proc's tables stand in, from the link that holds the local address.
// The same address on two links is two endpoints.
TEST(NetStat, LinkLocalAddressesWithTheirLinksIndex) {
  const auto diag = [](const char* local, const char* foreign, unsigned short port, unsigned link) {
    return diagmessage(AF_INET6, 1, local, port, foreign, 50000, link);
  };
  TestMachine machine(typical);
  machine.kernel.connectiondump = [&](int, const ByteSink& chunk) {
    // Link 254 after link 3: an index that differs from the last in its
    // low byte alone.
    chunk(diag("fe80::1", "fe80::2", 22, 3) + diag("fe80::1", "fe80::3", 22, 254) +
          diag("fe80::1", "fe80::2", 23, 4) + diag("2001:db8::1", "2001:db8::2", 24, 5) +
          diag("fe80::1", "fe80::3", 25, 2147483647));
    return Dumped::whole;
  };
  EXPECT_EQ(tablerows(printed(Snapshot(machine).connections(), printnetstat)),
            (std::vector<std::string>{
                "  TCP    [2001:db8::1]:24       [2001:db8::2]:50000    ESTABLISHED",
                "  TCP    [fe80::1%3]:22         [fe80::2%3]:50000      ESTABLISHED",
                "  TCP    [fe80::1%254]:22       [fe80::3%254]:50000    ESTABLISHED",
                "  TCP    [fe80::1%4]:23         [fe80::2%4]:50000      ESTABLISHED",
                // The longest index a link has.
                "  TCP    [fe80::1%2147483647]:25  [fe80::3%2147483647]:50000  ESTABLISHED"}));

  TestMachine proc(typical);
  proc.replaced["/proc/self/net/tcp"] = "  sl  local_address rem_address   st\n";
  proc.replaced["/proc/self/net/tcp6"] =
      "  sl  local_address                         remote_address                        st\n"
      "   0: 000080FE000000000000000001000000:0016 000080FE000000000000000002000000:C350 01\n"
      "   1: 000080FE000000000000000009000000:0017 000080FE000000000000000002000000:C350 01\n";
  proc.replaced["/proc/self/net/if_inet6"] =
      "fe800000000000000000000000000001 07 40 20 80     eth7\n";
  EXPECT_EQ(tablerows(printed(Snapshot(proc).connections(), printnetstat)),
            (std::vector<std::string>{
                "  TCP    [fe80::1%7]:22         [fe80::2%7]:50000      ESTABLISHED",
                // An address that no link holds any more tells no link.
                "  TCP    [fe80::9]:23           [fe80::2]:50000        ESTABLISHED"}));
}

// The table's order and text at their edges: no row, one row, rows that
// share every byte (one connection read again and again, listed once),
// rows whose every byte varies, and ports of every width; each against
// std::sort and the endpoints' own texts.
TEST(NetStat, RowsAtTheEdgesOfTheSortAndTheText) {
  const auto endpointtext = [](const Connection& c, bool local) {
    char text[INET6_ADDRSTRLEN];
    inet_ntop(c.family, local ? c.local : c.foreign, text, sizeof text);
    const std::string address = c.family == AF_INET6 ? "[" + std::string(text) + "]" : text;
    return address + ":" + std::to_string(local ? c.localport : c.foreignport);
  };
  const auto rowtext = [&](const Connection& c) {
    std::string row = "  TCP    ";
    for (const bool local : {true, false}) {
      const std::string end = endpointtext(c, local);
      row += end + std::string(end.size() < 21 ? 23 - end.size() : 2, ' ');
    }
    return row + "ESTABLISHED";
  };
  unsigned seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  const auto random = [&](int family) {
    Connection c;
    c.family = family;
    c.state = 1;
    for (auto& byte : c.local) byte = static_cast<unsigned char>(next());
    for (auto& byte : c.foreign) byte = static_cast<unsigned char>(next());
    c.localport = static_cast<unsigned short>(next());
    c.foreignport = static_cast<unsigned short>(next());
    return c;
  };
  std::vector<std::vector<Connection>> tables = {{}, {random(AF_INET6)}};
  tables.push_back(std::vector<Connection>(50, random(AF_INET)));
  for (const int family : {AF_INET, AF_INET6}) {
    std::vector<Connection> varied;
    for (int i = 0; i < 3000; ++i) varied.push_back(random(family));
    tables.push_back(varied);
  }
  std::vector<Connection> ports;
  for (const unsigned short port : {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65535}) {
    Connection c = random(AF_INET);
    c.localport = port;
    c.foreignport = static_cast<unsigned short>(65535 - port);
    ports.push_back(c);
  }
  tables.push_back(ports);
  // Rows that share their ends' addresses and ports in every way, so that
  // a column's last end comes again whole, with another port, or with the
  // same port after another address.
  for (const int family : {AF_INET, AF_INET6}) {
    const Connection one = random(family), other = random(family);
    const unsigned short someports[] = {0, 22, 443, 50000};
    std::vector<Connection> shared;
    for (int i = 0; i < 400; ++i) {
      Connection c = one;
      std::memcpy(c.local, (next() % 2 ? one : other).local, sizeof c.local);
      std::memcpy(c.foreign, (next() % 2 ? one : other).foreign, sizeof c.foreign);
      c.localport = someports[next() % 4];
      c.foreignport = someports[next() % 4];
      shared.push_back(c);
    }
    tables.push_back(shared);
    // A port of 0 at the address of the column's last end, after another.
    Connection first = one, second = one;
    first.localport = 22;
    first.foreignport = 443;
    second.localport = 50000;
    second.foreignport = 0;
    tables.push_back({first, second});
  }
  for (const std::vector<Connection>& table : tables) {
    std::vector<Connection> sorted = table;
    const auto key = [](const Connection& c) {
      std::string bytes(reinterpret_cast<const char*>(c.local), c.family == AF_INET ? 4 : 16);
      bytes += static_cast<char>(c.localport >> 8);
      bytes += static_cast<char>(c.localport);
      bytes.append(reinterpret_cast<const char*>(c.foreign), c.family == AF_INET ? 4 : 16);
      bytes += static_cast<char>(c.foreignport >> 8);
      bytes += static_cast<char>(c.foreignport);
      return std::pair(c.family == AF_INET6, bytes);
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Connection& a, const Connection& b) { return key(a) < key(b); });
    // A connection read twice is listed once.
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(),
                    [&](const Connection& a, const Connection& b) { return key(a) == key(b); }),
        sorted.end());
    std::vector<std::string> expected;
    for (const Connection& c : sorted) expected.push_back(rowtext(c));
    const std::vector<std::string> rows =
        tablerows(printed(inorder([&](const ConnectionSink& sink) {
                            for (const Connection& c : table) sink(c);
                          }),
                          printsource));
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]) << i;
  }
}

}  // namespace
}  // namespace reports
