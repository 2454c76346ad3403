// The netlink decoders and dumps, on the recorded dumps in fixtures/netlink
// and on answers made up to show a fault.
#include "facts/netlink.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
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

}  // namespace
}  // namespace facts
