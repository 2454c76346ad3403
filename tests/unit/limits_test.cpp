// Every fixed size and limit of the program, each tried where it is exactly
// full: beside the cases one under and one over, which are mostly tested
// where the limit's code is. A new limit gets its row here, and its exact
// fit a test here or where the row says.
//
// clang-format off
// | limit                                       | where                      | exact fit tested by                        |
// |---------------------------------------------|----------------------------|--------------------------------------------|
// | a read: 65536 bytes                         | facts/live/livemachine.cpp | Limits.AReadThatFillsTheBuffer             |
// | a netlink answer: 32768 bytes, then its own | facts/live/netlinkdump.cpp | Limits.ANetlinkAnswerThatFillsTheBuffer    |
// | a /proc address: 8 or 32 hex digits         | facts/proctcp.cpp          | Limits.ProcFieldsOfTheirExactLengths       |
// | a /proc port: 4, a state: 2 hex digits      | facts/proctcp.cpp          | Limits.ProcFieldsOfTheirExactLengths       |
// | a /proc line: 65535 bytes before its end    | facts/files.cpp            | Limits.AProcLineOfTheLongestLength         |
// | a link's target: 4095 bytes (PATH_MAX)      | facts/files.cpp            | Limits.ALinkTargetOfTheLongestLength       |
// | a link's name: 15 bytes; an index: INT_MAX  | facts/procnet.cpp          | ProcNet.RowsAtTheEdgesOfTheirFields        |
// | an IPv6 prefix: 128                         | facts/procnet.cpp          | ProcNet.RowsAtTheEdgesOfTheirFields        |
// | a number attribute: its type's size         | facts/rtnetlink.cpp        | Netlink.NumberAttributesOfTheWrongLength   |
// | a netlink message or attribute: its length  | facts/netlink.cpp          | Netlink.CutDumpsDecodeToAPrefix            |
// | an interrupted dump: 3 tries                | facts/routingreads.cpp     | Netlink.AnInterruptedDumpIsTakenAgain      |
// | name servers: 3                             | facts/resolver.cpp         | Resolver.ReadsWhatTheCLibraryReads         |
// | a netstat endpoint column: 21 + 2 blanks    | reports/netstat.cpp        | Limits.AnEndpointThatFillsItsColumn        |
// | the netstat output batch: 65536 bytes       | reports/batches.h          | Limits.RowsThatFillTheOutputChunk          |
// | ... ended by a family's unavailable line    | reports/netstat.cpp        | Limits.TheLineOfAnUnreadFamilyAtTheEnd...  |
// | the report's columns: 27, 33, 20            | reports/*.cpp              | the reports' exact texts                   |
// | a date's text: 64 bytes                     | reports/systeminfo.cpp     | never full: the longest is 31              |
// | the prompt's word: 256 characters           | prompt.cpp                 | Prompt.KeepsTheFirstWordAndStopsAfterIt    |
// | the login name: 256 bytes and its end       | main.cpp, platform_*       | PlatformPosix.LooksUpTheEffectiveUsersName |
// | CPUID's vendor: 12 bytes and its end        | facts/live/cpuid_x86.cpp   | fixed by the processor                     |
// clang-format on
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "facts/files.h"
#include "facts/netlink.h"
#include "facts/proctcp.h"
#include "facts/rtnetlink.h"
#include "facts/sysfs.h"
#include "facts/timezone.h"
#include "reports/batches.h"
#include "reports/netstat.h"
#include "scripted_reads.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

namespace fs = std::filesystem;

TEST(Limits, AReadThatFillsTheBuffer) {
  const size_t room = 65536;
  for (const size_t size : {room - 1, room, room + 1}) {
    std::vector<size_t> pieces;
    EXPECT_TRUE(readpiecesfrom(reading({std::string(size, 'a')}), unbounded,
                               [&](std::string_view piece) { pieces.push_back(piece.size()); }));
    const std::vector<size_t> expected =
        size <= room ? std::vector<size_t>{size} : std::vector<size_t>{room, size - room};
    EXPECT_EQ(pieces, expected) << size;
  }
}

// An answer of exactly the buffer's size is read at once; one a step of
// alignment more is left unread at first, as a peek tells its length, and
// read whole into a buffer of its size.
TEST(Limits, ANetlinkAnswerThatFillsTheBuffer) {
  const std::string links = recorded("links");
  const size_t room = 32768;
  ASSERT_LT(links.size() + NLMSG_HDRLEN, room);
  std::vector<Link> whole;
  decodelinks(links, &whole);
  for (const size_t size : {room, room + NLMSG_ALIGNTO}) {
    // A message of no meaning before the links fills the answer up.
    nlmsghdr filler{};
    std::memcpy(&filler, links.data(), sizeof filler);
    filler.nlmsg_type = NLMSG_NOOP;
    filler.nlmsg_len = static_cast<unsigned>(size - links.size());
    std::string answer(reinterpret_cast<const char*>(&filler), sizeof filler);
    answer.resize(size - links.size());
    answer += links;
    ASSERT_EQ(answer.size(), size);
    int reads = 0;
    std::vector<Link> got;
    const Dumped how =
        receiveanswer(answering({answer}, &reads), filler.nlmsg_seq, filler.nlmsg_pid,
                      [&](std::string_view chunk) { decodelinks(chunk, &got); });
    EXPECT_EQ(how, Dumped::whole) << size;
    EXPECT_EQ(reads, size == room ? 1 : 2) << size;
    EXPECT_EQ(got.size(), whole.size()) << size;
  }
}

// Each field of a /proc row at its exact length, and one under and over.
TEST(Limits, ProcFieldsOfTheirExactLengths) {
  const std::string v6(32, '0');
  const struct {
    std::string local, foreign, state;
    bool listed;
  } rows[] = {
      {"0100007F:0CEA", "0100007F:A3C2", "01", true},
      {"100007F:0CEA", "0100007F:A3C2", "01", false},
      {"7F:0CEA", "7F:A3C2", "01", false},  // Both ends short alike.
      {"00100007F:0CEA", "0100007F:A3C2", "01", false},
      {"0100007F:CEA", "0100007F:A3C2", "01", false},
      {"0100007F:00CEA", "0100007F:A3C2", "01", false},
      {"0100007F:0CEA", "0100007F:A3C2", "1", false},
      {"0100007F:0CEA", "0100007F:A3C2", "001", false},
      {v6 + ":0CEA", v6 + ":A3C2", "01", true},
      {v6.substr(1) + ":0CEA", v6 + ":A3C2", "01", false},
      {v6 + "0:0CEA", v6 + ":A3C2", "01", false},
  };
  for (const auto& row : rows) {
    int listed = 0;
    decodeproctcp("   0: " + row.local + " " + row.foreign + " " + row.state + "\n",
                  [&](const Connection&) { ++listed; });
    EXPECT_EQ(listed, row.listed ? 1 : 0) << row.local << " " << row.foreign << " " << row.state;
  }
}

// A line is held while it waits for its end, up to 65535 bytes; at 65536
// it is no table line, and it is dropped.
TEST(Limits, AProcLineOfTheLongestLength) {
  const std::string row = "   0: 0100007F:0CEA 0100007F:A3C2 01";
  for (const size_t length : {size_t{65535}, size_t{65536}}) {
    // The row, with its tail of blanks, between two rows, in reads cut at
    // each place: all but the line's end, then the rest; the line's first
    // half, then the rest, so that the line is whole only with its end;
    // all in one read.
    const std::string line = row + std::string(length - row.size(), ' ');
    const std::string text = row + "\n" + line + "\n" + row + "\n";
    const size_t start = row.size() + 1;
    for (const size_t cut : {start + length, start + length / 2, text.size()}) {
      int listed = 0;
      const auto lines = tablelines([&](const Connection&) { ++listed; });
      lines(text.substr(0, cut));
      lines(text.substr(cut));
      EXPECT_EQ(listed, length < 65536 ? 3 : 2) << length << " cut at " << cut;
    }
  }
  // A longer line is dropped to its end, over however many reads: its tail,
  // which reads as a row, is no row of its own.
  // That too when it comes in a read without an end; and the line after
  // its end, in a later read, stands.
  int listed = 0;
  const auto lines = tablelines([&](const Connection&) { ++listed; });
  lines(std::string(40000, 'x'));
  lines(std::string(40000, 'x'));
  lines(row);
  lines("\n" + row + "\n");
  lines(row + "\n");
  EXPECT_EQ(listed, 2);
}

// A read that begins with a line's end and ends within the next line: the
// line it ends, and the line that it begins, each stand once.
TEST(Limits, AReadFromALinesEndIntoTheNext) {
  const std::string row = "   0: 0100007F:0CEA 0200007F:A3C2 01";
  std::vector<int> ports;
  const auto lines = tablelines([&](const Connection& c) { ports.push_back(c.foreignport); });
  lines(row);
  lines("\n" + row.substr(0, 20));
  lines(row.substr(20) + "\n");
  EXPECT_EQ(ports, (std::vector<int>{0xA3C2, 0xA3C2}));
}

// A link's target may be as long as a path can be, 4095 bytes; the kernel
// makes no longer one.
TEST(Limits, ALinkTargetOfTheLongestLength) {
  // A folder of its own: the suites of other builds may run beside this one.
  std::string folder = (fs::temp_directory_path() / "qelinfo-longest-link-XXXXXX").string();
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  const fs::path root = folder;
  fs::create_directories(root / "etc");
  const std::string prefix = "/usr/share/zoneinfo/";
  const std::string name(4095 - prefix.size(), 'z');
  ASSERT_EQ(symlink((prefix + name).c_str(), (root / "etc/localtime").c_str()), 0);
  EXPECT_EQ(LiveMachine(root.string()).linktarget("/etc/localtime"), prefix + name);
  const std::string over = prefix + name + "z";
  EXPECT_NE(symlink(over.c_str(), (root / "etc/over").c_str()), 0);

  // A network card's driver, at the end of as long a path.
  const fs::path card = root / "sys/class/net/eth0";
  fs::create_directories(card / "device");
  std::ofstream(card / "ifindex") << "2\n";
  const std::string driver(200, 'd');
  std::string target;
  while (target.size() + 3 + driver.size() < 4095) target += "../";
  target += std::string(4095 - target.size() - driver.size() - 1, 'b') + "/" + driver;
  ASSERT_EQ(target.size(), 4095u);
  ASSERT_EQ(symlink(target.c_str(), (card / "device/driver").c_str()), 0);
  std::vector<Link> links = {{2, Text("eth0"), 1, 0, ""}};
  marksysfs(TestMachine(root.string()), &links);
  const auto& device = links[0].device;
  ASSERT_TRUE(device.has_value());
  EXPECT_EQ(device->driver.bytes(), driver);
  fs::remove_all(root);
}

}  // namespace
}  // namespace facts

namespace reports {
namespace {

// The rows of a table of the connections.
std::vector<std::string> rows(const std::vector<facts::Connection>& connections) {
  const std::string text = printed(inorder([&](const facts::ConnectionSink& sink) {
                                     for (const facts::Connection& connection : connections)
                                       sink(connection);
                                   }),
                                   printsource);
  return tablerows(text);
}

// Both ends of a width, each its own address and port.
facts::Connection connection(int family, const char* local, unsigned short localport,
                             const char* foreign, unsigned short foreignport, int state = 1) {
  facts::Connection connection;
  connection.family = family;
  inet_pton(family, local, connection.local);
  inet_pton(family, foreign, connection.foreign);
  connection.localport = localport;
  connection.foreignport = foreignport;
  connection.state = state;
  return connection;
}

// An endpoint of 21 characters fills its column, and two blanks follow it,
// as after a shorter one padded to 21; one of 22 pushes the rest of its
// row on by one, with two blanks after it, on the same line.
TEST(Limits, AnEndpointThatFillsItsColumn) {
  // "[2001:db8::a:b:c]:65" is 20 characters; a longer port, 21 and 22.
  const char* const local = "2001:db8::a:b:c";
  const char* const foreign = "2001:db8::d:e:f";
  const std::vector<std::string> found = rows({connection(AF_INET6, local, 6553, foreign, 3556),
                                               connection(AF_INET6, local, 655, foreign, 556),
                                               connection(AF_INET6, local, 65, foreign, 56)});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], "  TCP    [2001:db8::a:b:c]:65   [2001:db8::d:e:f]:56   ESTABLISHED");
  EXPECT_EQ(found[1], "  TCP    [2001:db8::a:b:c]:655  [2001:db8::d:e:f]:556  ESTABLISHED");
  EXPECT_EQ(found[2], "  TCP    [2001:db8::a:b:c]:6553  [2001:db8::d:e:f]:3556  ESTABLISHED");
}

// Rows go out in batches of 64 KiB; a row that ends a batch exactly, and the
// rows around it, come out whole and once.
// A batch goes out once it has grown to 64 KiB, and not before.
TEST(Limits, ABatchGoesOutAtItsSize) {
  for (const size_t size : {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}}) {
    std::ostringstream out;
    std::string text(size, 'x');
    reports::writebatch(text, out);
    EXPECT_EQ(out.str().size(), size < 65536 ? 0 : size) << size;
    EXPECT_EQ(text.size(), size < 65536 ? size : 0) << size;
  }
}

TEST(Limits, RowsThatFillTheOutputChunk) {
  // A row in TIME_WAIT of short endpoints is 65 bytes, one ESTABLISHED 67:
  // 1000 and 8 of them fill 65536 bytes. Each is a connection of its own,
  // by its ports of four digits.
  std::vector<facts::Connection> connections;
  for (int i = 0; i < 1000; ++i) {
    connections.push_back(connection(AF_INET, "10.0.0.1", static_cast<unsigned short>(1000 + i),
                                     "10.0.9.9", static_cast<unsigned short>(9000 - i), 6));
  }
  for (int i = 0; i < 8; ++i) {
    connections.push_back(connection(AF_INET, "10.0.0.2", static_cast<unsigned short>(2000 + i),
                                     "10.0.8.8", static_cast<unsigned short>(7000 + i), 1));
  }
  connections.push_back(connection(AF_INET, "10.0.0.3", 3000, "10.0.7.7", 6000, 1));
  const std::vector<std::string> found = rows(connections);
  ASSERT_EQ(found.size(), connections.size());
  EXPECT_EQ(found[999], "  TCP    10.0.0.1:1999          10.0.9.9:8001          TIME_WAIT");
  EXPECT_EQ(found[1007], "  TCP    10.0.0.2:2007          10.0.8.8:7007          ESTABLISHED");
  EXPECT_EQ(found[1008], "  TCP    10.0.0.3:3000          10.0.7.7:6000          ESTABLISHED");
}

// Where the dump of both families fails after IPv4 rows that end 10 bytes
// short of a chunk, the line that says so stands above the table, and the
// longest IPv6 rows follow the IPv4 ones across the chunk's end: all come
// out, and nothing is written past the text's room (the sanitizers' run
// checks that).
TEST(Limits, AnUnreadFamilyAndRowsAcrossAChunk) {
  const int ipv4 = 978;  // Rows of 67 bytes: 65526.
  // The longest IPv6 rows, each a connection of its own by the last group
  // of its addresses.
  const auto longest = [](int i) {
    char local[64], foreign[64];
    std::snprintf(local, sizeof local, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:%x", 0xff00 + i);
    std::snprintf(foreign, sizeof foreign, "eeee:eeee:eeee:eeee:eeee:eeee:eeee:%x", 0xee00 + i);
    return connection(AF_INET6, local, 65535, foreign, 65534);
  };
  const std::string text = printed(
      [&](int family, const facts::ConnectionSink& sink) {
        if (family != AF_INET6) {
          for (int i = 0; i < ipv4; ++i) {
            sink(connection(AF_INET, "10.0.0.1", static_cast<unsigned short>(1000 + i), "10.0.9.9",
                            static_cast<unsigned short>(9000 - i)));
          }
          return family == AF_INET;
        }
        for (int i = 0; i < 100; ++i) sink(longest(i));
        return true;
      },
      printsource);
  const std::vector<std::string> found = tablerows(text);
  ASSERT_EQ(text.rfind("\nIPv4 connections: unavailable\n\nActive Connections\n", 0), 0u);
  ASSERT_EQ(found.size(), ipv4 + 100u);
  EXPECT_EQ(found[ipv4 - 1], "  TCP    10.0.0.1:1977          10.0.9.9:8023          ESTABLISHED");
  const auto longrow = [](const char* local, const char* foreign) {
    return std::string("  TCP    [ffff:ffff:ffff:ffff:ffff:ffff:ffff:") + local +
           "]:65535  [eeee:eeee:eeee:eeee:eeee:eeee:eeee:" + foreign + "]:65534  ESTABLISHED";
  };
  EXPECT_EQ(found[ipv4], longrow("ff00", "ee00"));
  EXPECT_EQ(found.back(), longrow("ff63", "ee63"));
}

}  // namespace
}  // namespace reports
