// Addresses written as text, as inet_ntop writes them.
#include "facts/inettext.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <string>

#include "facts/links.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// The hand-written address texts hold every value of their tables: each
// octet in each place, and each group's value, as inet_ntop writes them.
TEST(InetText, EveryOctetAndGroupAsInetNtopWritesIt) {
  const auto expectsame = [](int family, const unsigned char* address) {
    char reference[INET6_ADDRSTRLEN];
    ASSERT_NE(inet_ntop(family, address, reference, sizeof reference), nullptr);
    EXPECT_EQ(inettext(family, address), reference);
  };
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 4; ++place) {
      unsigned char address[4] = {1, 22, 103, 254};
      address[place] = static_cast<unsigned char>(value);
      expectsame(AF_INET, address);
    }
  }
  for (unsigned value = 0; value < 65536; ++value) {
    for (const int place : {0, 7}) {
      unsigned char address[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
      address[2 * place] = static_cast<unsigned char>(value >> 8);
      address[2 * place + 1] = static_cast<unsigned char>(value);
      expectsame(AF_INET6, address);
    }
  }
}

// Only IPv4 and IPv6 are written: another family, below them, between
// them or above them, writes nothing.
TEST(InetText, NothingOfAnotherFamily) {
  const unsigned char address[16] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (const int family : {AF_UNSPEC, AF_UNIX, AF_PACKET, AF_NETLINK, AF_MAX}) {
    std::string text = "kept";
    appendinet(text, family, address);
    EXPECT_EQ(text, "kept") << family;
    EXPECT_EQ(inettext(family, address), "") << family;
  }
}

// Link-local is fe80::/10 in IPv6 alone: not the multicast ff80::, nor
// fec0::, nor an IPv4 address of the same bits.
TEST(InetText, LinkLocalIsIPv6sFe80Slash10) {
  const struct {
    int family;
    const char* text;
    bool linklocal;
  } cases[] = {{AF_INET6, "fe80::1", true},   {AF_INET6, "febf::1", true},
               {AF_INET6, "fec0::1", false},  {AF_INET6, "ff80::1", false},
               {AF_INET6, "fd80::1", false},  {AF_INET, "254.128.0.1", false},
               {AF_INET, "10.128.0.1", false}};
  for (const auto& c : cases) {
    unsigned char bytes[16] = {};
    ASSERT_EQ(inet_pton(c.family, c.text, bytes), 1);
    EXPECT_EQ(islinklocal(c.family, bytes), c.linklocal) << c.text;
  }
}

// Each kind of link by its hardware type; one of no type of its own is
// Wi-Fi where sysfs says so, else Ethernet.
TEST(InetText, LinkKindsByHardwareType) {
  const struct {
    unsigned short type;
    LinkKind kind;
  } cases[] = {{ARPHRD_ETHER, LinkKind::ethernet},
               {ARPHRD_LOOPBACK, LinkKind::loopback},
               {ARPHRD_NONE, LinkKind::tunnel},
               {ARPHRD_TUNNEL, LinkKind::tunnel},
               {ARPHRD_TUNNEL6, LinkKind::tunnel},
               {ARPHRD_SIT, LinkKind::tunnel},
               {ARPHRD_IPGRE, LinkKind::tunnel},
               {823, LinkKind::tunnel},  // ip6gre
               {ARPHRD_PPP, LinkKind::ppp},
               {ARPHRD_IEEE80211, LinkKind::wirelesslan},
               {ARPHRD_IEEE80211_PRISM, LinkKind::wirelesslan},
               {ARPHRD_IEEE80211_RADIOTAP, LinkKind::wirelesslan}};
  for (const auto& c : cases) {
    Link link;
    link.type = c.type;
    EXPECT_EQ(kindof(link), c.kind) << c.type;
  }
  Link wifi;
  wifi.type = ARPHRD_ETHER;
  wifi.wireless = true;
  EXPECT_EQ(kindof(wifi), LinkKind::wirelesslan);
}

}  // namespace
}  // namespace facts
