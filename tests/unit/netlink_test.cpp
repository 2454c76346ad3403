// The netlink decoders and dumps, on the recorded dumps in fixtures/netlink
// and on answers made up to show a fault.
#include "facts/netlink.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "facts/routingreads.h"
#include "facts/rtnetlink.h"
#include "facts/snapshot.h"
#include "facts/sockdiag.h"
#include "netlink_messages.h"
#include "recorded_sources.h"
#include "scripted_reads.h"
#include "test_machine.h"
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
    found.push_back("address " + std::to_string(a.index) + " " + text(a) + "/" +
                    std::to_string(a.prefix) + " " + std::to_string(a.flags));
  }
  for (const Gateway& g : gateways) {
    found.push_back("gateway " + std::to_string(g.index) + " " + text(g));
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

// An attribute as the kernel packs it: header, payload, padding.
std::string attribute(unsigned short type, const std::string& payload) {
  nlattr header{};
  header.nla_len = static_cast<unsigned short>(NLA_HDRLEN + payload.size());
  header.nla_type = type;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += payload;
  bytes.resize(NLA_ALIGN(bytes.size()), '\0');
  return bytes;
}

std::string addressbytes(int family, const char* text) {
  unsigned char raw[16] = {};
  EXPECT_EQ(inet_pton(family, text, raw), 1) << text;
  return std::string(reinterpret_cast<const char*>(raw), family == AF_INET ? 4 : 16);
}

// One next hop of RTA_MULTIPATH, with its own attributes.
std::string nexthop(int index, const std::string& attributes) {
  rtnexthop hop{};
  hop.rtnh_len = static_cast<unsigned short>(RTNH_LENGTH(attributes.size()));
  hop.rtnh_ifindex = index;
  return std::string(reinterpret_cast<const char*>(&hop), sizeof hop) + attributes;
}

// An IPv4 default route of the main table over two next hops: one through
// an IPv4 router (RTA_GATEWAY), one through an IPv6 one (RTA_VIA).
TEST(Netlink, MultipathHopsThroughGatewayOrVia) {
  const unsigned short inet6 = AF_INET6;
  const std::string via = std::string(reinterpret_cast<const char*>(&inet6), sizeof inet6) +
                          addressbytes(AF_INET6, "fe80::1");
  const std::string hops = nexthop(3, attribute(RTA_GATEWAY, addressbytes(AF_INET, "10.0.0.1"))) +
                           nexthop(4, attribute(RTA_VIA, via));
  rtmsg route{};
  route.rtm_family = AF_INET;
  route.rtm_table = RT_TABLE_MAIN;
  route.rtm_type = RTN_UNICAST;
  const std::string body = std::string(reinterpret_cast<const char*>(&route), sizeof route) +
                           attribute(RTA_MULTIPATH, hops);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<unsigned>(NLMSG_LENGTH(body.size()));
  header.nlmsg_type = RTM_NEWROUTE;
  const std::string message =
      std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
  std::vector<Gateway> gateways;
  decodegateways(message, &gateways);
  ASSERT_EQ(gateways.size(), 2u);
  EXPECT_EQ(gateways[0].index, 3);
  EXPECT_EQ(text(gateways[0]), "10.0.0.1");
  EXPECT_EQ(gateways[1].index, 4);
  EXPECT_EQ(text(gateways[1]), "fe80::1");

  // A hop's attributes end where the hop does: the next one's header, here
  // one that would read as an RTA_GATEWAY of its link's index, is no
  // attribute of it.
  rtnexthop bare{};
  bare.rtnh_len = sizeof bare;
  bare.rtnh_flags = RTNH_F_DEAD | RTNH_F_ONLINK;
  bare.rtnh_ifindex = 5;
  const std::string cut =
      std::string(reinterpret_cast<const char*>(&route), sizeof route) +
      attribute(RTA_MULTIPATH,
                nexthop(3, attribute(RTA_GATEWAY, addressbytes(AF_INET, "10.0.0.1"))) +
                    std::string(reinterpret_cast<const char*>(&bare), sizeof bare));
  header.nlmsg_len = static_cast<unsigned>(NLMSG_LENGTH(cut.size()));
  std::vector<Gateway> first;
  decodegateways(std::string(reinterpret_cast<const char*>(&header), sizeof header) + cut, &first);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].index, 3);
  EXPECT_EQ(text(first[0]), "10.0.0.1");
}

// The sequence number and port of a recorded dump's first message: those
// of the request that the recording sent.
unsigned sequenceof(const std::string& dump) {
  nlmsghdr header;
  std::memcpy(&header, dump.data(), sizeof header);
  return header.nlmsg_seq;
}

unsigned portof(const std::string& dump) {
  nlmsghdr header;
  std::memcpy(&header, dump.data(), sizeof header);
  return header.nlmsg_pid;
}

// A netlink answer is read whole, however long: one longer than the
// buffer, as a link with many names makes, is read again into a buffer of
// its size. A dump that ends before the kernel's NLMSG_DONE is no whole one.
TEST(Netlink, AnAnswerLongerThanTheBufferIsReadWhole) {
  // The recorded dump ends with the kernel's NLMSG_DONE.
  const std::string links = recorded("links");
  nlmsghdr filler{};
  std::memcpy(&filler, links.data(), sizeof filler);
  filler.nlmsg_type = NLMSG_NOOP;
  filler.nlmsg_len = 40000;
  std::string big(reinterpret_cast<const char*>(&filler), sizeof filler);
  big.resize(filler.nlmsg_len);
  big += links;
  const std::string cut = links.substr(0, links.size() - NLMSG_LENGTH(sizeof(int)));
  // An acknowledgement, error 0, ends an answer as DONE does; a stranger's
  // message after the end is none of it.
  nlmsghdr ack{};
  std::memcpy(&ack, links.data() + cut.size(), sizeof ack);
  ack.nlmsg_type = NLMSG_ERROR;
  ack.nlmsg_len = NLMSG_LENGTH(sizeof(nlmsgerr));
  std::string acked = cut + std::string(reinterpret_cast<const char*>(&ack), sizeof ack);
  acked.resize(cut.size() + ack.nlmsg_len);
  nlmsghdr stranger = filler;
  stranger.nlmsg_len = NLMSG_HDRLEN;
  stranger.nlmsg_pid += 1;
  const std::string strangerafter =
      links + std::string(reinterpret_cast<const char*>(&stranger), sizeof stranger);
  const struct {
    std::string answer;
    Dumped how;
    size_t handed;  // The bytes handed on as the answer's.
  } cases[] = {{links, Dumped::whole, links.size()},
               {big, Dumped::whole, big.size()},
               {cut, Dumped::failed, cut.size()},
               {acked, Dumped::whole, acked.size()},
               {strangerafter, Dumped::whole, links.size()}};
  for (const auto& c : cases) {
    std::vector<Link> got;
    size_t handed = 0;
    const Dumped how = receiveanswer(answering({c.answer}), sequenceof(links), portof(links),
                                     [&](std::string_view chunk) {
                                       handed += chunk.size();
                                       decodelinks(chunk, &got);
                                     });
    EXPECT_EQ(how, c.how) << c.answer.size();
    EXPECT_EQ(got.size(), 8u) << c.answer.size();
    EXPECT_EQ(handed, c.handed) << c.answer.size();
  }
  // An end too short to carry its error, read after the links, is a
  // failure, of either kind.
  for (const int type : {NLMSG_DONE, NLMSG_ERROR}) {
    nlmsghdr end{};
    std::memcpy(&end, links.data() + cut.size(), sizeof end);
    end.nlmsg_type = static_cast<unsigned short>(type);
    end.nlmsg_len = NLMSG_HDRLEN;
    const std::string shortend(reinterpret_cast<const char*>(&end), sizeof end);
    EXPECT_EQ(receiveanswer(answering({cut, shortend}), sequenceof(links), portof(links),
                            [](std::string_view) {}),
              Dumped::failed)
        << type;
  }
  // A stranger's failed end, cut across, read before the answer, is none of
  // it either.
  struct {
    nlmsghdr header;
    int error;
  } strangerend{stranger, -EIO};
  strangerend.header.nlmsg_type = NLMSG_ERROR;
  strangerend.header.nlmsg_len = sizeof strangerend;
  strangerend.header.nlmsg_flags |= NLM_F_DUMP_INTR;
  std::vector<Link> got;
  EXPECT_EQ(
      receiveanswer(
          answering({std::string(reinterpret_cast<const char*>(&strangerend), sizeof strangerend),
                     links}),
          sequenceof(links), portof(links),
          [&](std::string_view chunk) { decodelinks(chunk, &got); }),
      Dumped::whole);
  EXPECT_EQ(got.size(), 8u);
}

// The recorded link dump's first message, and its closing NLMSG_DONE.
std::pair<std::string, std::string> firstlinkanddone(const std::string& links) {
  nlmsghdr first;
  std::memcpy(&first, links.data(), sizeof first);
  return {links.substr(0, NLMSG_ALIGN(first.nlmsg_len)),
          links.substr(links.size() - NLMSG_LENGTH(sizeof(int)))};
}

// A dump of many answers, as a table of tens of thousands of connections
// makes, is read to its end: only reads that bring nothing, one after
// another, count toward the bound on them.
TEST(Netlink, ADumpOfManyAnswersIsReadWhole) {
  const std::string links = recorded("links");
  const auto parts = firstlinkanddone(links);
  const std::string& link = parts.first;
  const std::string& done = parts.second;
  std::vector<std::string> answers(250, link);
  answers.push_back(done);
  int reads = 0;
  std::vector<Link> got;
  const Dumped how = receiveanswer(answering(answers, &reads), sequenceof(links), portof(links),
                                   [&](std::string_view chunk) { decodelinks(chunk, &got); });
  EXPECT_EQ(how, Dumped::whole);
  EXPECT_EQ(got.size(), 250u);
  EXPECT_EQ(reads, 251);
}

// Reads cut by a signal, or of an answer longer than the room, bring
// nothing: up to 100 of them one after another, counted again after each
// read that brings something, before the dump fails. An answer claimed
// longer than 16 MiB is no answer of the kernel's, and is not read.
TEST(Netlink, ReadsThatBringNothingAreBounded) {
  const std::string links = recorded("links");
  const auto parts = firstlinkanddone(links);
  const std::string& link = parts.first;
  const std::string& done = parts.second;
  const std::string interrupted = "EINTR", claimed = "17 MiB";
  // Each read in turn: an answer, a read cut by a signal, or a claim.
  const auto scripted = [&](std::vector<std::string> reads, int* count) -> Receive {
    return [reads, count, next = size_t{0}, interrupted, claimed](void* buffer,
                                                                  size_t room) mutable -> ssize_t {
      ++*count;
      if (next == reads.size()) return 0;
      const std::string read = reads[next++];
      if (read == interrupted) {
        errno = EINTR;
        return -1;
      }
      if (read == claimed) return ssize_t{17} << 20;
      std::memcpy(buffer, read.data(), std::min(room, read.size()));
      return static_cast<ssize_t>(read.size());
    };
  };
  const auto withcuts = [&](size_t cuts) {
    std::vector<std::string> reads = {link};
    reads.insert(reads.end(), cuts, interrupted);
    reads.push_back(link + done);
    return reads;
  };
  const auto leading = [&](size_t cuts) {
    std::vector<std::string> reads(cuts, interrupted);
    reads.push_back(link + done);
    return reads;
  };
  const struct {
    std::vector<std::string> reads;
    Dumped how;
    int count;
  } cases[] = {
      {withcuts(99), Dumped::whole, 101},
      {withcuts(100), Dumped::failed, 102},
      // As many before the first answer.
      {leading(99), Dumped::whole, 100},
      {leading(100), Dumped::failed, 101},
      {{link, claimed, link + done}, Dumped::failed, 2},
  };
  for (const auto& c : cases) {
    int count = 0;
    std::vector<Link> got;
    const Dumped how = receiveanswer(scripted(c.reads, &count), sequenceof(links), portof(links),
                                     [&](std::string_view chunk) { decodelinks(chunk, &got); });
    EXPECT_EQ(how, c.how) << c.reads.size();
    EXPECT_EQ(count, c.count) << c.reads.size();
  }
}

// A dump that fails part way, by a failed read, an error message or a DONE
// that carries an error: the answers that came before are handed over,
// once, and the dump fails. (Its readers then give nothing of it: see
// AnInterruptedDumpIsTakenAgain.)
TEST(Netlink, ADumpThatFailsPartWay) {
  const std::string links = recorded("links");
  const unsigned sequence = sequenceof(links), port = portof(links);
  // The first two links' messages make the first answer.
  std::vector<size_t> ends;
  Messages walk(links);
  while (const nlmsghdr* const message = walk.next()) {
    ends.push_back(static_cast<size_t>(reinterpret_cast<const char*>(message) - links.data()) +
                   NLMSG_ALIGN(message->nlmsg_len));
  }
  ASSERT_GE(ends.size(), 3u);
  const std::string first = links.substr(0, ends[1]);
  const auto ending = [&](unsigned short type) {
    struct {
      nlmsghdr header;
      int error;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = type;
    message.header.nlmsg_seq = sequence;
    message.header.nlmsg_pid = port;
    message.error = -EIO;
    return std::string(reinterpret_cast<const char*>(&message), sizeof message);
  };
  // The second answer: none, as the socket gives nothing more; an error; a
  // failed DONE.
  // An error message that carries no error below 0 is no acknowledgement
  // either.
  const auto positive = [&] {
    std::string message = ending(NLMSG_ERROR);
    const int error = EIO;
    std::memcpy(&message[NLMSG_HDRLEN], &error, sizeof error);
    return message;
  };
  for (const std::string& second :
       {std::string(), ending(NLMSG_ERROR), ending(NLMSG_DONE), positive()}) {
    int reads = 0;
    std::vector<Link> got;
    const Dumped how = receiveanswer(answering({first, second}, &reads), sequence, port,
                                     [&](std::string_view chunk) { decodelinks(chunk, &got); });
    EXPECT_EQ(how, Dumped::failed) << second.size();
    EXPECT_EQ(reads, 2) << second.size();
    ASSERT_EQ(got.size(), 2u) << second.size();
  }
}

// The recorded dump's messages, each changed as the function says.
std::string rewritten(std::string dump, const std::function<void(nlmsghdr*)>& change) {
  for (size_t at = 0; at + sizeof(nlmsghdr) <= dump.size();) {
    nlmsghdr header;
    std::memcpy(&header, dump.data() + at, sizeof header);
    change(&header);
    std::memcpy(&dump[at], &header, sizeof header);
    at += NLMSG_ALIGN(header.nlmsg_len);
  }
  return dump;
}

// The links that receiveanswer hands over from one answer of these bytes.
Dumped receivelinks(const std::string& answer, unsigned sequence, unsigned port,
                    std::vector<Link>* links) {
  return receiveanswer(answering({answer}), sequence, port,
                       [&](std::string_view chunk) { decodelinks(chunk, links); });
}

// The kernel marks the messages it sends after a change with
// NLM_F_DUMP_INTR; from the first such mark on, the answer is interrupted.
TEST(Netlink, ADumpMarkedInterruptedSaysSo) {
  const std::string links = recorded("links");
  const unsigned sequence = sequenceof(links), port = portof(links);
  std::vector<Link> whole;
  ASSERT_EQ(receivelinks(links, sequence, port, &whole), Dumped::whole);
  ASSERT_GE(whole.size(), 3u);
  int message = 0;
  // Only the last message, the NLMSG_DONE, marked; then every one.
  for (const int from : {static_cast<int>(whole.size()), 0}) {
    std::vector<Link> got;
    message = 0;
    const std::string marked = rewritten(links, [&](nlmsghdr* header) {
      if (message++ >= from) header->nlmsg_flags |= NLM_F_DUMP_INTR;
    });
    EXPECT_EQ(receivelinks(marked, sequence, port, &got), Dumped::interrupted) << from;
    EXPECT_EQ(got.size(), whole.size()) << from;
  }
}

// Messages of another request, or sent to another socket, are no part of
// the answer: ip leaves them out, and so does the dump.
TEST(Netlink, MessagesOfAnotherRequestOrPortAreLeftOut) {
  const std::string links = recorded("links");
  const unsigned sequence = sequenceof(links), port = portof(links);
  std::vector<Link> whole;
  ASSERT_EQ(receivelinks(links, sequence, port, &whole), Dumped::whole);
  const struct {
    const char* what;
    std::function<void(nlmsghdr*)> change;
  } strangers[] = {
      {"sequence + 1", [](nlmsghdr* h) { ++h->nlmsg_seq; }},
      {"sequence - 1", [](nlmsghdr* h) { --h->nlmsg_seq; }},
      {"port + 1", [](nlmsghdr* h) { ++h->nlmsg_pid; }},
      {"port 0", [](nlmsghdr* h) { h->nlmsg_pid = 0; }},
  };
  for (const auto& stranger : strangers) {
    // The second link's message comes from the stranger.
    int message = 0;
    const std::string answer = rewritten(links, [&](nlmsghdr* header) {
      if (message++ == 1) stranger.change(header);
    });
    std::vector<Link> got;
    EXPECT_EQ(receivelinks(answer, sequence, port, &got), Dumped::whole) << stranger.what;
    ASSERT_EQ(got.size(), whole.size() - 1) << stranger.what;
    EXPECT_EQ(got[0].name, whole[0].name) << stranger.what;
    EXPECT_EQ(got[1].name, whole[2].name) << stranger.what;
  }
}

// A dump that a change cut across is taken again, three times at most; the
// last answer stands, and a failed one gives nothing: not an empty list.
TEST(Netlink, AnInterruptedDumpIsTakenAgain) {
  const std::string links = recorded("links");
  std::vector<Link> whole;
  decodelinks(links, &whole);
  const struct {
    std::vector<Dumped> answers;
    int tries;
    std::optional<size_t> found;
  } cases[] = {
      {{Dumped::whole}, 1, whole.size()},
      {{Dumped::interrupted, Dumped::whole}, 2, whole.size()},
      {{Dumped::interrupted, Dumped::interrupted, Dumped::whole}, 3, whole.size()},
      {{Dumped::interrupted, Dumped::interrupted, Dumped::interrupted, Dumped::whole},
       3,
       2 * whole.size()},
      {{Dumped::interrupted, Dumped::failed}, 2, std::nullopt},
      {{Dumped::failed}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    int tries = 0;
    TestMachine machine;
    machine.kernel.routingdump = [&](Dump what, const ByteSink& chunk) {
      EXPECT_EQ(what, Dump::links);
      const Dumped how = c.answers[static_cast<size_t>(tries++)];
      // An interrupted answer holds every link twice.
      chunk(links);
      if (how == Dumped::interrupted) chunk(links);
      return how;
    };
    const Known<Link> got = readlinks(machine);
    EXPECT_EQ(tries, c.tries) << c.answers.size();
    EXPECT_EQ(got ? std::optional<size_t>(got->size()) : std::nullopt, c.found) << c.answers.size();
  }
}

// The destinations of a dump of routes taken again are offered the last
// answer's routes alone: a route that the interrupted one held, and that
// is gone since, reaches none.
TEST(Netlink, AnInterruptedDumpOfRoutesLeavesNoRouteBehind) {
  rtmsg header{};
  header.rtm_family = AF_INET;
  header.rtm_table = RT_TABLE_MAIN;
  header.rtm_type = RTN_UNICAST;
  const std::string fallback = message(RTM_NEWROUTE, header, {{RTA_OIF, bytesof(2)}});
  header.rtm_dst_len = 24;
  const std::string gone =
      message(RTM_NEWROUTE, header,
              {{RTA_DST, addressbytes(AF_INET, "192.168.5.0")}, {RTA_OIF, bytesof(3)}});
  int tries = 0;
  TestMachine machine;
  machine.kernel.routingdump = [&](Dump, const ByteSink& chunk) {
    chunk(tries == 0 ? gone + fallback : fallback);
    return tries++ == 0 ? Dumped::interrupted : Dumped::whole;
  };
  std::vector<Reach> reaches = serverreaches({Text("192.168.5.1")});
  ASSERT_TRUE(readroutes(machine, &reaches));
  EXPECT_EQ(tries, 2);
  ASSERT_EQ(reaches.size(), 1u);
  EXPECT_EQ(reaches[0].index, 2);
}

// An attribute that holds a number is of the number's size, as libmnl
// holds it: a shorter or longer one gives no number, not zero or its first
// bytes. The address keeps its header's flags; the route has no link.
TEST(Netlink, NumberAttributesOfTheWrongLength) {
  ifaddrmsg address{};
  address.ifa_family = AF_INET6;
  address.ifa_prefixlen = 64;
  address.ifa_flags = IFA_F_PERMANENT;
  address.ifa_index = 2;
  rtmsg route{};
  route.rtm_family = AF_INET;
  route.rtm_table = RT_TABLE_MAIN;
  route.rtm_type = RTN_UNICAST;
  const unsigned flags = IFA_F_PERMANENT | IFA_F_TEMPORARY;
  const int link = 3;
  const std::string v6(16, '\x20'), router("\xc0\xa8\x01\x01", 4);
  for (const size_t size : {size_t{2}, sizeof flags, size_t{8}}) {
    std::vector<Address> addresses;
    decodeaddresses(
        message(RTM_NEWADDR, address, {{IFA_ADDRESS, v6}, {IFA_FLAGS, bytesof(flags, size)}}),
        &addresses);
    ASSERT_EQ(addresses.size(), 1u) << size;
    EXPECT_EQ(addresses[0].flags, size == sizeof flags ? flags : IFA_F_PERMANENT) << size;

    std::vector<Gateway> gateways;
    decodegateways(
        message(RTM_NEWROUTE, route, {{RTA_GATEWAY, router}, {RTA_OIF, bytesof(link, size)}}),
        &gateways);
    const std::vector<std::string> shown =
        gateways.empty()
            ? std::vector<std::string>()
            : std::vector<std::string>{std::to_string(gateways[0].index) + " " + text(gateways[0])};
    EXPECT_EQ(shown, size == sizeof link ? std::vector<std::string>{"3 192.168.1.1"}
                                         : std::vector<std::string>())
        << size;
  }
}

// An address is this machine's end: IFA_LOCAL where given, as on a
// point-to-point link whose IFA_ADDRESS is the far end's, else IFA_ADDRESS.
// Its flags are the header's where no IFA_FLAGS follows, as kernels before
// 3.14 send it: no other attribute of four bytes stands for them.
TEST(Netlink, AnAddressIsThisEndWithItsOwnFlags) {
  ifaddrmsg header{};
  header.ifa_family = AF_INET;
  header.ifa_prefixlen = 32;
  header.ifa_flags = IFA_F_PERMANENT;
  header.ifa_index = 5;
  const std::string near = addressbytes(AF_INET, "10.9.0.1"),
                    far = addressbytes(AF_INET, "10.9.0.2");
  const std::string broadcast = addressbytes(AF_INET, "10.9.0.255");
  const struct {
    std::vector<std::pair<unsigned short, std::string>> attributes;
    std::string address;
    unsigned flags;
  } cases[] = {
      {{{IFA_ADDRESS, far}, {IFA_LOCAL, near}}, "10.9.0.1", IFA_F_PERMANENT},
      {{{IFA_LOCAL, near}, {IFA_ADDRESS, far}}, "10.9.0.1", IFA_F_PERMANENT},
      {{{IFA_LOCAL, near}}, "10.9.0.1", IFA_F_PERMANENT},
      {{{IFA_ADDRESS, far}}, "10.9.0.2", IFA_F_PERMANENT},
      {{{IFA_ADDRESS, far}, {IFA_LOCAL, near}, {IFA_BROADCAST, broadcast}, {IFA_LABEL, "ppp0"}},
       "10.9.0.1",
       IFA_F_PERMANENT},
      {{{IFA_FLAGS, bytesof(unsigned{IFA_F_NOPREFIXROUTE})}, {IFA_LOCAL, near}},
       "10.9.0.1",
       IFA_F_NOPREFIXROUTE},
      // An IFA_LOCAL longer than an address is none.
      {{{IFA_LOCAL, near + far}, {IFA_ADDRESS, far}}, "10.9.0.2", IFA_F_PERMANENT},
  };
  for (const auto& c : cases) {
    std::vector<Address> addresses;
    decodeaddresses(message(RTM_NEWADDR, header, c.attributes), &addresses);
    ASSERT_EQ(addresses.size(), 1u) << c.attributes.size();
    EXPECT_EQ(text(addresses[0]), c.address) << c.attributes.size();
    EXPECT_EQ(addresses[0].flags, c.flags) << c.attributes.size();
    EXPECT_EQ(addresses[0].index, 5);
  }
  // An address of another family, of any length, is none of IP's; and a
  // link whose link info tells no kind is no virtual one.
  for (const int family : {AF_UNSPEC, AF_BRIDGE, AF_PACKET}) {
    header.ifa_family = static_cast<unsigned char>(family);
    std::vector<Address> addresses;
    for (const std::string& bytes : {std::string(), std::string("\x0a"), near}) {
      decodeaddresses(message(RTM_NEWADDR, header, {{IFA_ADDRESS, bytes}}), &addresses);
    }
    EXPECT_TRUE(addresses.empty()) << family;
  }
  ifinfomsg link{};
  link.ifi_index = 2;
  const nlattr unspecified = {sizeof(nlattr), 0};
  std::vector<Link> links;
  decodelinks(message(RTM_NEWLINK, link,
                      {{IFLA_IFNAME, std::string("eth0", 5)},
                       {IFLA_LINKINFO, std::string(reinterpret_cast<const char*>(&unspecified),
                                                   sizeof unspecified)}}),
              &links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_FALSE(links[0].isvirtual);
}

// Routes of IPv4 and IPv6 alone give gateways: not another family's, as
// the bridge's, MPLS's or the multicast tables' dumps would send.
TEST(Netlink, GatewaysOfIPAlone) {
  const int link = 3;
  const std::string router("\xc0\xa8\x01\x01", 4);
  for (const int family : {AF_INET, AF_UNSPEC, AF_BRIDGE, AF_MPLS, 128}) {
    rtmsg route{};
    route.rtm_family = static_cast<unsigned char>(family);
    route.rtm_table = RT_TABLE_MAIN;
    route.rtm_type = RTN_UNICAST;
    // A router as a gateway of the route's family, or through another's.
    const unsigned short inet = AF_INET;
    const std::string via = bytesof(inet) + router;
    for (const unsigned short kind : {RTA_GATEWAY, RTA_VIA}) {
      std::vector<Gateway> gateways;
      decodegateways(
          message(RTM_NEWROUTE, route,
                  {{kind, kind == RTA_VIA ? via : router}, {RTA_OIF, bytesof(link, sizeof link)}}),
          &gateways);
      EXPECT_EQ(gateways.size(), family == AF_INET ? 1u : 0u) << family << " " << kind;
    }
  }
}

// A default route's gateway as ip reads it: the table is RTA_TABLE's where
// given, over the header's byte; a route that names no link is on none
// (index 0); RTA_VIA without a router of IP, none.
TEST(Netlink, AGatewayOfTheMainTableOnItsLink) {
  const std::string router = addressbytes(AF_INET, "192.168.1.1");
  const unsigned short inet = AF_INET, packet = AF_PACKET;
  const struct {
    unsigned char table;
    std::vector<std::pair<unsigned short, std::string>> attributes;
    std::vector<std::string> gateways;
  } cases[] = {
      {RT_TABLE_MAIN, {{RTA_GATEWAY, router}, {RTA_OIF, bytesof(3)}}, {"3 192.168.1.1"}},
      {RT_TABLE_MAIN, {{RTA_GATEWAY, router}}, {"0 192.168.1.1"}},
      {RT_TABLE_MAIN,
       {{RTA_TABLE, bytesof(1000u)}, {RTA_GATEWAY, router}, {RTA_OIF, bytesof(3)}},
       {}},
      {RT_TABLE_COMPAT,
       {{RTA_TABLE, bytesof(unsigned{RT_TABLE_MAIN})},
        {RTA_GATEWAY, router},
        {RTA_OIF, bytesof(3)}},
       {"3 192.168.1.1"}},
      {RT_TABLE_MAIN,
       {{RTA_VIA, bytesof(inet) + router}, {RTA_OIF, bytesof(3)}},
       {"3 192.168.1.1"}},
      {RT_TABLE_MAIN, {{RTA_VIA, bytesof(packet)}, {RTA_OIF, bytesof(3)}}, {}},
      {RT_TABLE_MAIN, {{RTA_VIA, bytesof(inet)}, {RTA_OIF, bytesof(3)}}, {}},
      {RT_TABLE_MAIN, {{RTA_VIA, "\x02"}, {RTA_OIF, bytesof(3)}}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    rtmsg route{};
    route.rtm_family = AF_INET;
    route.rtm_table = cases[i].table;
    route.rtm_type = RTN_UNICAST;
    std::vector<Gateway> gateways;
    decodegateways(message(RTM_NEWROUTE, route, cases[i].attributes), &gateways);
    std::vector<std::string> shown;
    for (const Gateway& g : gateways) shown.push_back(std::to_string(g.index) + " " + text(g));
    EXPECT_EQ(shown, cases[i].gateways) << "case " << i;
  }
}

// One router on two links, as one home router serves a wired and a
// wireless adapter, is a gateway of each; on the same link at two metrics,
// one gateway; two routers on one link, two.
TEST(Netlink, OneRouterOnTwoLinks) {
  rtmsg route{};
  route.rtm_family = AF_INET6;
  route.rtm_table = RT_TABLE_MAIN;
  route.rtm_type = RTN_UNICAST;
  std::string router(16, '\0');
  router[0] = '\xfe';
  router[1] = '\x80';
  router[15] = '\x01';
  std::string dump;
  for (const int link : {2, 3, 2}) {
    dump += message(RTM_NEWROUTE, route, {{RTA_GATEWAY, router}, {RTA_OIF, bytesof(link)}});
  }
  // A second router on the same link, as two that advertise themselves.
  router[15] = '\x02';
  dump += message(RTM_NEWROUTE, route, {{RTA_GATEWAY, router}, {RTA_OIF, bytesof(2)}});
  std::vector<Gateway> gateways;
  decodegateways(dump, &gateways);
  uniquegateways(&gateways);
  std::vector<std::string> shown;
  for (const Gateway& g : gateways) shown.push_back(std::to_string(g.index) + " " + text(g));
  EXPECT_EQ(shown, (std::vector<std::string>{"2 fe80::1", "3 fe80::1", "2 fe80::2"}));
}

// The requests: the links and addresses of every family, the links without
// their statistics, which ip leaves out too and which are most of a link's
// message; the routes of one family's main table, by the header's field
// and by the attribute, as the kernel filters a strict request by either.
TEST(Netlink, RequestsAsIpSendsThem) {
  nlmsghdr header{};
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header.nlmsg_seq = 1;
  const auto expect = [&](Dump what, int family, unsigned short type, const auto& fixed,
                          unsigned short kind, unsigned value) {
    struct {
      nlattr header;
      unsigned value;
    } attribute{{NLA_HDRLEN + sizeof value, kind}, value};
    header.nlmsg_len = static_cast<unsigned>(NLMSG_LENGTH(sizeof fixed) + sizeof attribute);
    header.nlmsg_type = type;
    const std::string bytes = bytesof(header) + bytesof(fixed) + bytesof(attribute);
    EXPECT_EQ(routingrequest(what, family), bytes) << type << " " << family;
  };
  expect(Dump::links, AF_UNSPEC, RTM_GETLINK, ifinfomsg{}, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  for (const int family : {AF_INET, AF_INET6}) {
    rtmsg route{};
    route.rtm_family = static_cast<unsigned char>(family);
    route.rtm_table = RT_TABLE_MAIN;
    expect(Dump::routes, family, RTM_GETROUTE, route, RTA_TABLE, RT_TABLE_MAIN);
  }
  header.nlmsg_len = static_cast<unsigned>(NLMSG_LENGTH(sizeof(ifaddrmsg)));
  header.nlmsg_type = RTM_GETADDR;
  EXPECT_EQ(routingrequest(Dump::addresses, AF_UNSPEC), bytesof(header) + bytesof(ifaddrmsg{}));
}

// A machine that keeps what each routing dump was asked with.
class AskedMachine : public TestMachine {
 public:
  Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                     const ByteSink& chunk) const override {
    asked.push_back({protocol, strict, requests});
    return TestMachine::netlinkdump(protocol, strict, requests, chunk);
  }
  struct Asked {
    int protocol;
    bool strict;
    std::vector<std::string> requests;
  };
  mutable std::vector<Asked> asked;
};

// Each dump is asked of routing netlink with its requests: the links and
// the addresses of every family in one request each, the routes of each
// family's main table in one of their own, which alone are strict, for
// the kernel to filter them by the table.
TEST(Netlink, EachDumpAskedWithItsRequests) {
  const struct {
    Dump what;
    bool strict;
    std::vector<std::string> requests;
  } cases[] = {
      {Dump::links, false, {routingrequest(Dump::links, AF_UNSPEC)}},
      {Dump::addresses, false, {routingrequest(Dump::addresses, AF_UNSPEC)}},
      {Dump::routes,
       true,
       {routingrequest(Dump::routes, AF_INET), routingrequest(Dump::routes, AF_INET6)}},
  };
  for (const auto& c : cases) {
    AskedMachine machine;
    routingdump(machine, c.what, [](std::string_view) {});
    ASSERT_EQ(machine.asked.size(), 1u) << static_cast<int>(c.what);
    const AskedMachine::Asked& asked = machine.asked[0];
    EXPECT_EQ(asked.protocol, NETLINK_ROUTE) << static_cast<int>(c.what);
    EXPECT_EQ(asked.strict, c.strict) << static_cast<int>(c.what);
    std::vector<std::string> requests = asked.requests, expected = c.requests;
    // Their order is the kernel's to answer in.
    std::sort(requests.begin(), requests.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requests, expected) << static_cast<int>(c.what);
  }
}

}  // namespace
}  // namespace facts
