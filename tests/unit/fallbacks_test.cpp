// The sources that stand in where the first cannot tell, at their edges:
// the socket ioctls past their first buffer, and the kernel's calls where
// /proc shows only processes.
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "facts/cpuinfo.h"
#include "facts/ifioctl.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "interfaces.h"
#include "reports/systeminfo.h"
#include "test_machine.h"
#include "testdata.h"

namespace {

using namespace facts;

// SIOCGIFCONF fills only what fits: past its first buffer it is asked
// again with more room, until the list fits with room to spare.
TEST(Fallbacks, EveryIPv4AddressPastTheFirstBuffer) {
  for (const int count : {63, 64, 65, 128, 300}) {
    Interfaces interfaces;
    interfaces.links = {{2, Text("eth0"), 1, IFF_UP, std::string(6, '\1')}};
    for (int i = 0; i < count; ++i) {
      interfaces.addresses.push_back(
          address(2, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), 24));
    }
    TestMachine machine;
    machine.kernel.ifioctl = std::cref(interfaces);
    const auto addresses = ioctladdresses(machine);
    ASSERT_TRUE(addresses.has_value()) << count;
    ASSERT_EQ(addresses->size(), static_cast<size_t>(count));
    EXPECT_EQ(text(addresses->back()), text(interfaces.addresses.back())) << count;
    EXPECT_EQ((*addresses)[0].prefix, 24);
    // From 64 entries, twice the room each time the list filled it.
    const int asks = count < 64 ? 1 : count < 128 ? 2 : count < 256 ? 3 : 4;
    EXPECT_EQ(interfaces.asked.at(SIOCGIFCONF), asks) << count;
  }
  // A kernel that fills any room is asked up to 2^18 entries (10 MiB), no
  // more: the list is then unknown.
  TestMachine machine;
  int asks = 0;
  machine.kernel.ifioctl = [&](unsigned long request, void* argument) {
    if (request != SIOCGIFCONF) return EINVAL;
    if (++asks > 13) throw std::length_error("asked past the bound");
    auto* list = static_cast<ifconf*>(argument);
    std::memset(list->ifc_req, 0, static_cast<size_t>(list->ifc_len));
    return 0;
  };
  EXPECT_FALSE(ioctladdresses(machine).has_value());
  EXPECT_EQ(asks, 13);
}

// A refused list is unknown at once: it is not asked again with more room.
TEST(Fallbacks, ARefusedIPv4ListIsAskedOnce) {
  Interfaces interfaces;
  interfaces.links = {{2, Text("eth0"), 1, IFF_UP, std::string(6, '\1')}};
  interfaces.addresses = {address(2, "10.0.0.2", 24)};
  interfaces.refusals[{SIOCGIFCONF, ""}] = EPERM;
  TestMachine machine;
  machine.kernel.ifioctl = std::cref(interfaces);
  EXPECT_FALSE(ioctladdresses(machine).has_value());
  EXPECT_FALSE(ioctlnames(machine).has_value());
  EXPECT_EQ(interfaces.asked.at(SIOCGIFCONF), 2);
}

// An entry of the list of another family than IPv4 is no IPv4 address.
TEST(Fallbacks, AnIPv4ListEntryOfAnotherFamily) {
  Interfaces interfaces;
  interfaces.links = {{2, Text("eth0"), 1, IFF_UP, std::string(6, '\1')}};
  interfaces.addresses = {address(2, "10.0.0.2", 24), address(2, "10.0.0.3", 8)};
  TestMachine machine;
  machine.kernel.ifioctl = [&interfaces](unsigned long request, void* argument) {
    const int error = interfaces(request, argument);
    if (request == SIOCGIFCONF && error == 0) {
      static_cast<ifconf*>(argument)->ifc_req[0].ifr_addr.sa_family = AF_INET6;
    }
    return error;
  };
  const auto addresses = ioctladdresses(machine);
  ASSERT_TRUE(addresses.has_value());
  ASSERT_EQ(addresses->size(), 1u);
  EXPECT_EQ(text(addresses->front()), "10.0.0.3");
  EXPECT_EQ(addresses->front().prefix, 8);
}

// An address or a link gone between the list and the question about it is
// left out, and the rest stand; any other refusal leaves them unknown.
TEST(Fallbacks, AnIPv4AddressGoneSinceTheList) {
  for (const int error : {ENODEV, EADDRNOTAVAIL, EIO}) {
    Interfaces interfaces;
    interfaces.links = {{2, Text("eth0"), 1, IFF_UP, std::string(6, '\1')},
                        {3, Text("eth1"), 1, IFF_UP, std::string(6, '\2')}};
    interfaces.addresses = {address(2, "10.0.0.2", 24), address(3, "10.9.0.3", 16)};
    interfaces.refusals[{SIOCGIFNETMASK, "eth0"}] = error;
    TestMachine machine;
    machine.kernel.ifioctl = interfaces;
    const auto addresses = ioctladdresses(machine);
    if (error == EIO) {
      EXPECT_FALSE(addresses.has_value());
      continue;
    }
    ASSERT_TRUE(addresses.has_value()) << error;
    ASSERT_EQ(addresses->size(), 1u) << error;
    EXPECT_EQ(text(addresses->front()), "10.9.0.3") << error;
    EXPECT_EQ(addresses->front().prefix, 16) << error;
  }
}

// The ioctls tell no length of a hardware address: it is the type's, six
// bytes for Ethernet's kinds and Wi-Fi's, none for a tunnel's.
TEST(Fallbacks, HardwareAddressesOfEachLinkType) {
  const struct {
    unsigned short type;
    size_t length;
  } types[] = {{ARPHRD_ETHER, 6},
               {ARPHRD_IEEE802, 6},
               {ARPHRD_LOOPBACK, 6},
               {ARPHRD_IEEE80211, 6},
               {ARPHRD_IEEE80211_PRISM, 6},
               {ARPHRD_IEEE80211_RADIOTAP, 6},
               {ARPHRD_NONE, 0},
               {ARPHRD_IPGRE, 0}};
  for (const auto& t : types) {
    Interfaces interfaces;
    interfaces.links = {{2, Text("if0"), t.type, IFF_UP, "\x02\x11\x22\x33\x44\x55"}};
    TestMachine machine;
    machine.kernel.ifioctl = interfaces;
    const auto links = ioctllinks(machine, {Text("if0")});
    ASSERT_TRUE(links && links->size() == 1) << t.type;
    EXPECT_EQ(links->front().address, std::string("\x02\x11\x22\x33\x44\x55", t.length)) << t.type;
  }
}

// Where /proc shows only processes (systemd's ProcSubset=pid), the boot
// time and memory come from the kernel's calls, and the processors'
// packages from sysfs's topology; where those fail as well, they are
// unavailable. Xen's sysfs names a hypervisor that CPUID does not.
TEST(Fallbacks, SystemFactsWithoutProc) {
  TestMachine machine(fixtures + "/systemd", utcenvironment());
  machine.refused = {"/proc/stat", "/proc/meminfo", "/proc/cpuinfo"};
  struct sysinfo counts {};
  counts.totalram = 4096;
  counts.freeram = 1024;
  counts.totalswap = 3072;
  counts.freeswap = 2048;
  counts.mem_unit = 1024 * 1024;
  machine.kernel.counts = counts;
  machine.kernel.clocks = facts::Clocks{{1765800100, 500}, {100, 400}};

  Snapshot snapshot(machine);
  const System system = readsystem(snapshot);
  // Four processors online in two packages, and one offline, which tells
  // no package; never the count of logical processors. Each package is of
  // a line that cannot be told.
  EXPECT_EQ(system.processors.count, 2);
  EXPECT_TRUE(contains(printed(system, reports::printsysteminfo),
                       "\nProcessor(s):              2 Processor(s) Installed.\n"
                       "                           [01]: unavailable\n"
                       "                           [02]: unavailable\n"
                       "BIOS Version:"));
  EXPECT_EQ(system.memory.totalkb, 4096LL * 1024);
  EXPECT_FALSE(system.memory.availablekb.has_value());
  EXPECT_EQ(system.memory.swaptotalkb, 3072LL * 1024);
  EXPECT_EQ(system.memory.swapfreekb, 2048LL * 1024);
  ASSERT_TRUE(system.boottime.has_value());
  EXPECT_EQ(system.boottime->tm_year, 125);
  ASSERT_TRUE(system.hyperv.has_value());
  EXPECT_EQ(system.hyperv->hypervisor, Text("Xen"));

  // A /proc/meminfo that tells some counts but not the total: the total
  // from sysinfo(2), the rest from the file.
  machine.refused.erase("/proc/meminfo");
  machine.replaced["/proc/meminfo"] = "MemAvailable:     1000 kB\nSwapTotal:    0 kB\n";
  const System partly = readsystem(snapshot);
  EXPECT_EQ(partly.memory.totalkb, 4096LL * 1024);
  EXPECT_EQ(partly.memory.availablekb, 1000);
  EXPECT_EQ(partly.memory.swaptotalkb, 0);
  EXPECT_EQ(partly.memory.swapfreekb, 2048LL * 1024);
  // Only the free swap in the file: the totals from sysinfo(2).
  machine.replaced["/proc/meminfo"] = "SwapFree:    1000 kB\n";
  const System onlyfree = readsystem(snapshot);
  EXPECT_EQ(onlyfree.memory.totalkb, 4096LL * 1024);
  EXPECT_EQ(onlyfree.memory.swaptotalkb, 3072LL * 1024);
  EXPECT_EQ(onlyfree.memory.swapfreekb, 1000);
  // The total in the file, and no swap: the swap from sysinfo(2).
  machine.replaced["/proc/meminfo"] = "MemTotal:    8000 kB\n";
  const System noswap = readsystem(snapshot);
  EXPECT_EQ(noswap.memory.totalkb, 8000);
  EXPECT_EQ(noswap.memory.swaptotalkb, 3072LL * 1024);
  EXPECT_EQ(noswap.memory.swapfreekb, 2048LL * 1024);
  // The total and the free swap in the file, not the swap's total: that
  // from sysinfo(2).
  machine.replaced["/proc/meminfo"] = "MemTotal:    8000 kB\nSwapFree:    500 kB\n";
  const System noswaptotal = readsystem(snapshot);
  EXPECT_EQ(noswaptotal.memory.swaptotalkb, 3072LL * 1024);
  EXPECT_EQ(noswaptotal.memory.swapfreekb, 500);
  // All of it available: none of the virtual memory is in use.
  machine.replaced["/proc/meminfo"] =
      "MemTotal:    8000 kB\nMemAvailable:    8000 kB\nSwapTotal:    0 kB\nSwapFree:    0 kB\n";
  EXPECT_EQ(readsystem(snapshot).virtualinusekb, 0);
  machine.replaced.clear();
  machine.refused.insert("/proc/meminfo");

  // Kernels before 2.3.23 count in bytes, and give no unit.
  counts.mem_unit = 0;
  machine.kernel.counts = counts;
  EXPECT_EQ(readsystem(snapshot).memory.totalkb, 4);
  // A count past what a kB figure holds is no figure.
  counts.totalram = ~0ul;
  counts.mem_unit = 1u << 20;
  machine.kernel.counts = counts;
  EXPECT_FALSE(readsystem(snapshot).memory.totalkb.has_value());

  // /proc/stat's btime, where it can be read, comes before the clock's
  // moment, which disagrees with it.
  machine.refused.erase("/proc/stat");
  machine.replaced["/proc/stat"] = "cpu  1 2 3\nbtime 1700000000\n";
  ASSERT_TRUE(readsystem(snapshot).boottime.has_value());
  EXPECT_EQ(readsystem(snapshot).boottime->tm_year, 123);

  machine.kernel = {};
  machine.replaced.clear();
  machine.refused.insert("/proc/stat");
  machine.refused.insert("/sys/devices/system/cpu/cpu3/topology");
  Snapshot none(machine);
  const System unknown = readsystem(none);
  EXPECT_FALSE(unknown.processors.count || unknown.memory.totalkb || unknown.boottime);
}

// The packages of sysfs's topology, each of its answers failing in turn:
// the listing, an online processor's package, or an offline one's state
// that cannot be read leaves the count unknown, never a smaller one.
TEST(Fallbacks, PackagesWhereEachAnswerFails) {
  TestMachine machine(fixtures + "/systemd", utcenvironment());
  EXPECT_EQ(readpackagecount(machine), 2);
  const long asked = machine.answers;
  ASSERT_GT(asked, 0);
  // Only the offline processor's package, which is not there to read, may
  // fail and leave the count as it is.
  int stood = 0;
  for (long answer = 0; answer < asked; ++answer) {
    TestMachine failing(fixtures + "/systemd", utcenvironment());
    failing.failing = {answer};
    const auto count = readpackagecount(failing);
    EXPECT_TRUE(!count || *count == 2) << "answer " << answer << ": " << *count;
    stood += count ? 1 : 0;
  }
  EXPECT_EQ(stood, 1);
  // A processor whose package is another's counts once; one of a third
  // package counts.
  machine.replaced["/sys/devices/system/cpu/cpu3/topology/physical_package_id"] = "0\n";
  EXPECT_EQ(readpackagecount(machine), 2);
  machine.replaced["/sys/devices/system/cpu/cpu3/topology/physical_package_id"] = "7\n";
  EXPECT_EQ(readpackagecount(machine), 3);
  // A listing of no processor at all tells no count, not one of none.
  const auto names = machine.names("/sys/devices/system/cpu");
  ASSERT_TRUE(names.has_value());
  for (const std::string& name : *names) machine.unlisted.insert("/sys/devices/system/cpu/" + name);
  EXPECT_FALSE(readpackagecount(machine).has_value());
}

}  // namespace
