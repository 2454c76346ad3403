// getmac's table of the links' addresses.
#include "reports/getmac.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdio>
#include <string>

#include "facts/snapshot.h"
#include "sametext.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// Every byte in every place of a physical address, as printf writes it.
TEST(GetMac, EveryByteInEveryPlace) {
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 6; ++place) {
      unsigned char bytes[6] = {0x02, 0x1a, 0x2b, 0xc3, 0xd4, 0xfe};
      bytes[place] = static_cast<unsigned char>(value);
      Link link{2, Text("eth0"), 1, IFF_UP | IFF_RUNNING,
                std::string(reinterpret_cast<const char*>(bytes), 6)};
      char expected[18];
      std::snprintf(expected, sizeof expected, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1],
                    bytes[2], bytes[3], bytes[4], bytes[5]);
      const bool zero = std::string(link.address) == std::string(6, '\0');
      const std::string row =
          zero ? "No physical addresses found." : expected + std::string("   eth0");
      const std::string text = printed(Known<Link>({link}), printgetmac);
      EXPECT_EQ(text.substr(text.rfind("=\n") + 2), row + "\n") << value << " " << place;
    }
  }
}

// Without a physical address, the heading stands above the words that say
// so.
TEST(GetMac, NoPhysicalAddressUnderItsHeading) {
  const Link lo{1, Text("lo"), 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, std::string(6, '\0')};
  // An InfiniBand link's address of 20 bytes is no physical address of six.
  const Link ib0{2, Text("ib0"), 32, IFF_UP | IFF_RUNNING, std::string(20, '\x5a')};
  EXPECT_EQ(printed(Known<Link>({lo, ib0}), printgetmac),
            "\n"
            "Physical Address    Transport Name\n"
            "=================== ==========================================================\n"
            "No physical addresses found.\n");
}

// A physical address is six bytes: a tunnel's four (its IPv4 address) and
// InfiniBand's twenty are none, however they are up; a disconnected link's
// six are, under its state.
TEST(GetMac, OnlySixBytesArePhysical) {
  const Known<Link> links(
      {{3, Text("ipip0"), 768, IFF_UP | IFF_RUNNING, std::string("\x0a\x00\x00\x01", 4)},
       {4, Text("ib0"), 32, IFF_UP | IFF_RUNNING, std::string(20, '\x80')},
       {5, Text("eth1"), 1, IFF_UP, std::string("\x02\x00\x00\x00\x00\x01", 6)},
       {6, Text("eth2"), 1, IFF_UP | IFF_RUNNING, std::string("\x02\x00\x00\x00\x01", 5)}});
  const std::string text = printed(links, printgetmac);
  EXPECT_EQ(text.substr(text.rfind("=\n") + 2), "02-00-00-00-00-01   Media disconnected\n");
}

// A link is connected only where it is up and has a carrier: one taken
// down keeps the carrier flag it had, and is disconnected all the same.
TEST(GetMac, ConnectedOnlyUpWithACarrier) {
  const Known<Link> links(
      {{2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, std::string("\x02\0\0\0\0\x02", 6)},
       {3, Text("eth1"), 1, IFF_RUNNING, std::string("\x02\0\0\0\0\x03", 6)},
       {4, Text("eth2"), 1, IFF_UP, std::string("\x02\0\0\0\0\x04", 6)}});
  const std::string text = printed(links, printgetmac);
  EXPECT_EQ(text.substr(text.rfind("=\n") + 2),
            "02-00-00-00-00-02   eth0\n"
            "02-00-00-00-00-03   Media disconnected\n"
            "02-00-00-00-00-04   Media disconnected\n");
}

}  // namespace
}  // namespace reports
