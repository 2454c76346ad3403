// What sysfs tells of the links through the snapshot: a wireless adapter,
// a card's name, a virtual link, each only where the link's directory is
// its own.
#include "facts/sysfs.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "netlink_messages.h"
#include "reports/reports.h"
#include "test_machine.h"
#include "testdata.h"

namespace {

using namespace facts;

// The typical tree's links, eth0 and wlan0, as netlink tells them, over its
// sysfs, which holds eth0 at 2 and wlan0 at 3 with its phy80211; netlink's
// wlan0 at the index given.
TestMachine typicalwithlinks(int wlan0) {
  const auto link = [](int index, const char* name, const std::string& address) {
    ifinfomsg header{};
    header.ifi_index = index;
    header.ifi_type = ARPHRD_ETHER;
    header.ifi_flags = IFF_UP | IFF_RUNNING;
    return message(RTM_NEWLINK, header,
                   {{IFLA_IFNAME, std::string(name) + '\0'}, {IFLA_ADDRESS, address}});
  };
  const std::string dump = link(2, "eth0", std::string("\x52\x54\x00\xab\xcd\xef", 6)) +
                           link(wlan0, "wlan0", std::string("\x9c\xb6\xd0\x11\x22\x33", 6));
  TestMachine machine(typical, utcenvironment());
  machine.kernel.routingdump = [dump](Dump what, const ByteSink& chunk) {
    if (what != Dump::links) return Dumped::failed;
    chunk(dump);
    return Dumped::whole;
  };
  return machine;
}

// A link that sysfs shows with a wireless device (by either entry) is a
// wireless adapter, where the link's directory is its own: another's, or
// one that cannot be told, says nothing of it, even where an entry cannot
// be looked at.
TEST(Sysfs, AWirelessAdapterAsSysfsTellsIt) {
  const std::string wlan0 = "/sys/class/net/wlan0";
  const struct {
    int index;
    std::function<void(TestMachine&)> change;
    const char* kind;
    bool cards;
  } cases[] = {
      {3, [](TestMachine&) {}, "Wireless LAN", true},
      {3,
       [&](TestMachine& m) {
         m.absent.insert(wlan0 + "/phy80211");
         m.replaced[wlan0 + "/wireless"] = "";
       },
       "Wireless LAN", true},
      {4, [&](TestMachine& m) { m.unknown.insert(wlan0 + "/wireless"); }, "Ethernet", false},
      {3, [&](TestMachine& m) { m.refused.insert(wlan0 + "/address"); }, "Ethernet", false},
      // Whose directory it is cannot be told, nor whether it is wireless.
      {3,
       [&](TestMachine& m) {
         m.refused.insert(wlan0 + "/ifindex");
         m.unknown.insert(wlan0 + "/wireless");
       },
       "unavailable", false},
  };
  for (const auto& c : cases) {
    TestMachine machine = typicalwithlinks(c.index);
    c.change(machine);
    Snapshot snapshot(machine);
    std::ostringstream out;
    ASSERT_TRUE(reports::run(snapshot, commands::ipconfig, out));
    EXPECT_TRUE(contains(out.str(), "\nEthernet adapter eth0:\n")) << out.str();
    EXPECT_TRUE(contains(out.str(), std::string("\n") + c.kind + " adapter wlan0:\n")) << out.str();
    EXPECT_EQ(readsystem(snapshot).cards.has_value(), c.cards) << out.str();
  }
}

// sysfs alone tells a link whose directory leads into /devices/virtual/
// for a virtual one: it has no device, and an entry of it that cannot be
// looked at leaves no card unknown.
TEST(Sysfs, AVirtualLinkOfSysfsIsNoCard) {
  std::string root = testing::TempDir() + "qelinfo-sysfs-XXXXXX";
  ASSERT_NE(mkdtemp(&root[0]), nullptr);
  const auto link = [&](const std::string& at, const char* index, const char* address) {
    std::filesystem::create_directories(root + at);
    for (const auto& [name, text] :
         std::vector<std::pair<std::string, std::string>>{{"ifindex", index},
                                                          {"type", "1"},
                                                          {"flags", "0x1003"},
                                                          {"address", address},
                                                          {"carrier", "1"}}) {
      std::ofstream(root + at + "/" + name) << text << '\n';
    }
  };
  link("/sys/devices/virtual/net/br9", "4", "02:00:00:00:00:09");
  link("/sys/class/net/eth9", "2", "52:54:00:00:00:02");
  std::filesystem::create_directory(root + "/sys/class/net/eth9/device");
  std::filesystem::create_directory_symlink("../../devices/virtual/net/br9",
                                            root + "/sys/class/net/br9");
  TestMachine machine(root, utcenvironment());
  machine.unknown.insert("/sys/class/net/br9/device");
  Snapshot snapshot(machine);
  const Known<Link>& links = snapshot.links();
  const Known<Card> cards = readsystem(snapshot).cards;
  std::filesystem::remove_all(root);
  ASSERT_TRUE(links);
  EXPECT_EQ(links->size(), 2u);
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->size(), 1u);
  EXPECT_EQ((*cards)[0].connection.bytes(), "eth9");
}

// The links that sysfs lists are each its own directory's, however its
// index is written; an entry of a name that no link has, or a file beside
// them such as the bonding driver's, is none of them.
TEST(Sysfs, EachLinkSysfsListsIsItsDirectorys) {
  std::string root = testing::TempDir() + "qelinfo-sysfs-XXXXXX";
  ASSERT_NE(mkdtemp(&root[0]), nullptr);
  // eth9, and a directory of a link's files under a name that no link can
  // have.
  for (const std::string entry : {"eth9", "not:a link"}) {
    const std::string folder = root + "/sys/class/net/" + entry;
    std::filesystem::create_directories(folder + "/device");
    for (const auto& [name, text] :
         std::vector<std::pair<std::string, std::string>>{{"ifindex", entry == "eth9" ? "03" : "4"},
                                                          {"type", "1"},
                                                          {"flags", "0x1003"},
                                                          {"address", "52:54:00:00:00:03"},
                                                          {"carrier", "1"}}) {
      std::ofstream(folder + "/" + name) << text << '\n';
    }
  }
  // The bonding driver's file of its bonds, of a name a link could have.
  std::ofstream(root + "/sys/class/net/bonding_masters") << "bond0\n";
  TestMachine machine(root, utcenvironment());
  const Known<Link> links = readsysfslinks(machine);
  const Known<Card> cards =
      links ? readcards(machine, *links, bothfamilies(std::vector<Address>())) : std::nullopt;
  std::filesystem::remove_all(root);
  ASSERT_TRUE(links);
  ASSERT_EQ(links->size(), 1u);
  EXPECT_EQ((*links)[0].index, 3);
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->size(), 1u);
}

// A card's name is its USB product's, else the firmware's label.
TEST(Sysfs, ACardNamedByItsProductElseItsLabel) {
  TestMachine machine = typicalwithlinks(3);
  machine.replaced["/sys/class/net/eth0/device/label"] = "Onboard LAN\n";
  machine.replaced["/sys/class/net/wlan0/device/label"] = "Built-in Wi-Fi\n";
  Snapshot snapshot(machine);
  const Known<Card> cards = readsystem(snapshot).cards;
  ASSERT_TRUE(cards);
  std::vector<std::string> named;
  for (const Card& card : *cards) {
    named.push_back(card.device ? card.device->driver.bytes() + ": " + card.device->name.bytes()
                                : "none");
  }
  EXPECT_EQ(named,
            (std::vector<std::string>{"e1000e: Onboard LAN", "mt7601u: MT7601U Wireless Adapter"}));
}

// A run reads each link's directory once: what ipconfig and the cards
// take of it, whichever report asks first.
TEST(Sysfs, EachLinksDirectoryIsReadOnceARun) {
  for (const bool cardsfirst : {false, true}) {
    TestMachine machine = typicalwithlinks(3);
    Snapshot snapshot(machine);
    std::ostringstream out;
    if (cardsfirst) {
      ASSERT_TRUE(readsystem(snapshot).cards);
    }
    ASSERT_TRUE(reports::run(snapshot, commands::ipconfig, out));
    ASSERT_TRUE(readsystem(snapshot).cards);
    for (const char* file : {"eth0/ifindex", "wlan0/address", "wlan0/device/product"}) {
      EXPECT_EQ(machine.reads[std::string("/sys/class/net/") + file], 1)
          << file << (cardsfirst ? ", the cards first" : "");
    }
  }
}

// A link without a device has none of its files read; a device's file
// past the most a sysfs value holds, a page of 64 KiB, is one that cannot
// be read, and leaves the card's device unknown.
TEST(Sysfs, ADevicesFilesReadOnlyWhereItIsAndWithinAPage) {
  const std::string wlan0 = "/sys/class/net/wlan0";
  TestMachine bare = typicalwithlinks(3);
  bare.absent.insert(wlan0 + "/device");
  Snapshot snapshot(bare);
  ASSERT_TRUE(readsystem(snapshot).cards);
  EXPECT_EQ(bare.reads[wlan0 + "/device/product"], 0);
  EXPECT_EQ(bare.reads[wlan0 + "/device/label"], 0);
  for (const size_t size : {size_t{64} << 10, (size_t{64} << 10) + 1}) {
    TestMachine machine = typicalwithlinks(3);
    machine.replaced[wlan0 + "/device/product"] = std::string(size - 1, 'p') + "\n";
    Snapshot each(machine);
    const Known<Card> cards = readsystem(each).cards;
    ASSERT_TRUE(cards && cards->size() == 2) << size;
    const std::optional<Device>& device = (*cards)[1].device;
    if (size <= (64 << 10)) {
      ASSERT_TRUE(device) << size;
      EXPECT_EQ(device->name.bytes(), std::string(size - 1, 'p'));
    } else {
      EXPECT_FALSE(device) << size;
    }
  }
}

}  // namespace
