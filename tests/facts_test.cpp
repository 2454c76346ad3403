// The decoders of the machine's facts, on fixture trees and recorded netlink
// dumps.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "facts/files.h"
#include "facts/hypervisor.h"
#include "facts/netlink.h"
#include "facts/resolver.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
#include "facts/timezone.h"
#include "testdata.h"

namespace facts {
namespace {

// Every entry that the decoders find in a dump, each as one line of text.
std::vector<std::string> entries(std::string_view dump) {
  std::vector<Link> links;
  std::vector<Address> addresses;
  std::vector<Gateway> gateways;
  decodelinks(dump, &links);
  decodeaddresses(dump, &addresses);
  decodegateways(dump, &gateways);
  std::vector<std::string> found;
  for (const Link& l : links) {
    found.push_back("link " + std::to_string(l.index) + " " + l.name.bytes() + " " +
                    std::to_string(l.type) + " " + std::to_string(l.flags) + " " + l.address);
  }
  for (const Address& a : addresses) {
    found.push_back("address " + std::to_string(a.index) + " " + a.text + "/" +
                    std::to_string(a.prefix) + " " + std::to_string(a.flags));
  }
  for (const Gateway& g : gateways) {
    found.push_back("gateway " + std::to_string(g.index) + " " + g.address);
  }
  decodesockdiag(dump, [&](const Connection& c) {
    found.push_back("tcp " + std::to_string(c.family) + " " +
                    std::string(reinterpret_cast<const char*>(c.local), 16) +
                    std::to_string(c.localport) + " " +
                    std::string(reinterpret_cast<const char*>(c.foreign), 16) +
                    std::to_string(c.foreignport) + " " + std::to_string(c.state));
  });
  return found;
}

// A dump cut anywhere, as a short read or a damaged recording would leave
// it, decodes to the entries of its whole messages: a prefix of the whole
// dump's, read without a byte past its end (which the sanitizer build sees).
TEST(Netlink, CutDumpsDecodeToAPrefix) {
  for (const char* name : {"links", "addresses", "routes", "tcp"}) {
    const std::string dump = recorded(name);
    const std::vector<std::string> whole = entries(dump);
    ASSERT_GE(whole.size(), 4u) << name;
    for (size_t size = 0; size < dump.size(); size += 7) {
      // A copy of its own, so that a read past the cut is a read past the
      // allocation.
      const std::vector<char> cut(dump.begin(), dump.begin() + static_cast<long>(size));
      const std::vector<std::string> part = entries(std::string_view(cut.data(), cut.size()));
      ASSERT_LE(part.size(), whole.size()) << name << " cut at " << size;
      EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()))
          << name << " cut at " << size;
    }
  }
}

// A netlink answer is read in full or the dump fails: one cut short by the
// buffer would lose the messages it held.
TEST(Netlink, AnAnswerLongerThanTheBufferFailsTheDump) {
  // The recorded dump ends with the kernel's NLMSG_DONE.
  const std::string links = recorded("links");
  for (const size_t extra : {size_t{0}, size_t{1} << 16}) {
    bool read = false;
    size_t handed = 0;
    const bool ok = receivedump(
        [&](void* buffer, size_t room) -> ssize_t {
          if (read) return 0;
          read = true;
          std::memcpy(buffer, links.data(), std::min(room, links.size()));
          // As recv with MSG_TRUNC answers: the whole length.
          return static_cast<ssize_t>(links.size() + extra);
        },
        [&](std::string_view chunk) { handed += chunk.size(); });
    EXPECT_EQ(ok, extra == 0) << extra;
    EXPECT_EQ(handed, extra == 0 ? links.size() : 0u) << extra;
  }
}

// A sock_diag message of one state, as the kernel sends it.
std::string diagmessage(unsigned char state) {
  struct {
    nlmsghdr header;
    inet_diag_msg body;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.body.idiag_family = AF_INET;
  message.body.idiag_state = state;
  message.body.id.idiag_sport = htons(8080);
  return std::string(reinterpret_cast<const char*>(&message), sizeof message);
}

TEST(SockDiag, ListeningSocketsAreLeftOut) {
  for (const unsigned char state : {1, 10}) {  // ESTABLISHED, LISTEN
    std::vector<int> ports;
    decodesockdiag(recorded("tcp") + diagmessage(state),
                   [&](const Connection& c) { ports.push_back(c.localport); });
    EXPECT_EQ(ports.size(), 8u + (state == 1)) << int{state};
    EXPECT_EQ(std::count(ports.begin(), ports.end(), 8080), state == 1) << int{state};
  }
}

// Where sock_diag is refused, the /proc tables list the connections; where
// it answers, they are not read as well.
TEST(SockDiag, FallsBackToProcWhereTheDumpIsRefused) {
  const std::string dump = recorded("tcp");
  for (const bool refused : {true, false}) {
    int rows = 0;
    readconnectionsfrom(
        [&](int family, const Chunk& chunk) {
          if (refused) return false;
          if (family == AF_INET) chunk(dump);
          return true;
        },
        typical, [&](const Connection&) { ++rows; });
    // The typical tree's tables hold three connections and a listener.
    EXPECT_EQ(rows, refused ? 3 : 8) << (refused ? "refused" : "answered");
  }
}

// The kernel's tables hand out about a page a read; a pipe written in small
// pieces does much the same.
TEST(Files, ReadTextTakesEveryPieceUpToTheEnd) {
  char directory[] = "/tmp/qelinfo-pipe-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    for (char piece = 'a'; piece < 'f'; ++piece) {
      const std::string text(1000, piece);
      if (write(fd, text.data(), text.size()) != 1000) _exit(1);
      usleep(20000);
    }
    _exit(0);
  }
  const auto text = readtext("", path);
  int status = 0;
  waitpid(writer, &status, 0);
  unlink(path.c_str());
  rmdir(directory);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c') +
                       std::string(1000, 'd') + std::string(1000, 'e'));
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
       {"127.0.0.1"},
       ""},
      {"nameserver 1.1.1.1\nnameserver 2.2.2.2\nnameserver 3.3.3.3\nnameserver 4.4.4.4\n",
       {"1.1.1.1", "2.2.2.2", "3.3.3.3"},
       ""},
      {"nameserver 127.1\nnameserver 2001:DB8:0:0::1", {"127.0.0.1", "2001:db8::1"}, ""},
      // Of domain and search, the later line counts.
      {"domain corp.example\nsearch a.example b.example\n", {"127.0.0.1"}, "a.example"},
      {"search a.example\ndomain corp.example extra\ndomain\n", {"127.0.0.1"}, "corp.example"},
      // With no server that parses, the resolver asks this machine.
      {"", {"127.0.0.1"}, ""},
      // Written on Windows: the C library keeps the carriage return.
      {"search a.example\r\nnameserver 10.0.0.1\r\n", {"127.0.0.1"}, "a.example\r"},
  };
  for (const auto& c : cases) {
    const Resolver resolver = decoderesolver(c.text);
    EXPECT_EQ(bytes(resolver.servers), c.servers) << c.text;
    EXPECT_EQ(resolver.domain.bytes(), c.domain) << c.text;
  }
  unsetenv("LOCALDOMAIN");
  EXPECT_EQ(bytes(readresolver(missing).servers), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(readresolver(typical).domain.bytes(), "example.lan");
  setenv("LOCALDOMAIN", " local.example other", 1);
  EXPECT_EQ(readresolver(typical).domain.bytes(), "local.example");
  unsetenv("LOCALDOMAIN");
}

TEST(TimeZone, NamesTheZoneTheCLibraryApplies) {
  unsetenv("TZDIR");
  const std::string zones = fixtures + "/zones";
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
    EXPECT_EQ(timezonename(c.root, c.tz).bytes(), c.name)
        << c.root << " TZ=" << (c.tz ? c.tz : "unset");
  }
  const std::string absolute = zones + "/copy/usr/share/zoneinfo/Europe/Berlin";
  EXPECT_EQ(timezonename(missing, absolute.c_str()).bytes(), "Europe/Berlin");
}

TEST(Hypervisor, NamesFromTheSignatureOrXen) {
  const std::string xen = fixtures + "/systemd";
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
  for (const auto& c : cases)
    EXPECT_EQ(hypervisorname(c.signature, c.root).bytes(), c.name) << c.signature;
}

}  // namespace
}  // namespace facts
