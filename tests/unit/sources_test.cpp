// Each fact taken from its sources in order, on a test machine any part of
// which can be refused or break: the recorded namespace of tests/live/netns.sh,
// with its older /proc tables and sysfs in fixtures/namespace.
#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "commands.h"
#include "facts/snapshot.h"
#include "interfaces.h"
#include "namespace_texts.h"
#include "netlink_messages.h"
#include "recorded_sources.h"
#include "reports/reports.h"
#include "runlines.h"
#include "sametext.h"
#include "testdata.h"

namespace {

using namespace facts;

TestMachine recordedmachine() {
  TestMachine machine(namespaceroot, utcenvironment());
  answerrecorded(machine);
  return machine;
}

// Every report of a run on the machine.
std::string wholerun(const Machine& machine) {
  Snapshot snapshot(machine);
  std::ostringstream out;
  for (const char* tool : commands::tools) EXPECT_TRUE(reports::run(snapshot, tool, out)) << tool;
  return out.str();
}

std::vector<Link> recordedlinks() {
  std::vector<Link> links;
  decodelinks(recorded("links"), &links);
  return links;
}

// The run's text with the routes that the older tables tell: routes of
// every table, the first hop of a multipath one, and no IPv4 route through
// an IPv6 router. Another table's IPv6 default, first in the table, takes
// the IPv6 name server to v1.
std::string withprocroutes(std::string text) {
  const std::vector<Link> links = recordedlinks();
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"   Default Gateway . . . . . . . . . : fe80::1%{v1}\n"
            "                                       10.3.0.1\n",
            "   Default Gateway . . . . . . . . . : 2001:db8:3::1\n"
            "   DNS Servers . . . . . . . . . . . : 2001:db8::53\n"},
           {"   DNS Servers . . . . . . . . . . . : 192.168.1.1\n"
            "                                       2001:db8::53\n",
            "   DNS Servers . . . . . . . . . . . : 192.168.1.1\n"}}) {
    const std::string told = withindexes(from, links);
    const size_t at = text.find(told);
    EXPECT_NE(at, std::string::npos) << told << "\nmissing in:\n" << text;
    if (at != std::string::npos) text.replace(at, told.size(), to);
  }
  return text;
}

// The run's text with the addresses that the ioctls tell, which have no
// flags to tell a lease by.
std::string withioctladdresses(std::string text) {
  const std::string told = "DHCP Enabled:    No\n";
  const size_t at = text.find(told);
  EXPECT_NE(at, std::string::npos) << text;
  if (at != std::string::npos) text.replace(at, told.size(), "DHCP Enabled:    unavailable\n");
  return text;
}

// A stream that keeps what it was given apart from what it was flushed.
class Flushes : public std::streambuf {
 public:
  std::string pending, flushed;

 private:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending += traits_type::to_char_type(c);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    pending.append(text, static_cast<size_t>(size));
    return size;
  }
  int sync() override {
    flushed += pending;
    pending.clear();
    return 0;
  }
};

// Each report is flushed at its end, so that none of it waits while the
// next one reads its facts.
TEST(Sources, EachReportIsFlushedAtItsEnd) {
  const TestMachine machine = recordedmachine();
  Snapshot snapshot(machine);
  for (const char* tool : commands::tools) {
    Flushes buffer;
    std::ostream out(&buffer);
    ASSERT_TRUE(reports::run(snapshot, tool, out)) << tool;
    EXPECT_EQ(buffer.pending, "") << tool;
    EXPECT_NE(buffer.flushed, "") << tool;
  }
}

// The reports of one run share one reading of the links and one of the
// addresses; the next run reads afresh.
TEST(Sources, EachRunReadsTheLinksAndAddressesOnce) {
  TestMachine machine = recordedmachine();
  machine.env.utcoffset = 19800;
  int dumps[3] = {};
  machine.kernel.routingdump = [&](Dump what, const ByteSink& chunk) {
    ++dumps[static_cast<int>(what)];
    return replayed(what, chunk);
  };
  for (int run = 1; run <= 2; ++run) {
    Snapshot snapshot(machine);
    std::ostringstream out;
    for (const char* tool : {commands::systeminfo, commands::ipconfig, commands::getmac}) {
      EXPECT_TRUE(reports::run(snapshot, tool, out)) << tool;
    }
    EXPECT_EQ(dumps[0], run);
    EXPECT_EQ(dumps[1], run);
    EXPECT_EQ(dumps[2], run);
    EXPECT_TRUE(contains(out.str(), "\nTime Zone:                 (UTC+05:30) ")) << out.str();
  }
}

// A run reads each file once at most: the resolver's for Domain and for the
// DNS suffix alike, and each of sysfs's, where netlink answers and where it
// is refused.
TEST(Sources, EachRunReadsEachFileOnce) {
  for (const bool netlink : {true, false}) {
    TestMachine machine = recordedmachine();
    if (!netlink) machine.kernel.routingdump = nullptr;
    wholerun(machine);
    EXPECT_EQ(machine.reads["/etc/resolv.conf"], 1) << netlink;
    for (const auto& [path, times] : machine.reads) {
      EXPECT_LE(times, 1) << path << ", netlink " << netlink;
    }
  }
  // sysfs alone, with the ioctls refused and no dev to name the links.
  TestMachine sysfsalone = recordedmachine();
  sysfsalone.kernel.routingdump = nullptr;
  sysfsalone.kernel.ifioctl = nullptr;
  sysfsalone.refused.insert("/proc/self/net/dev");
  ASSERT_TRUE(contains(wholerun(sysfsalone), namespacegetmac));
  for (const auto& [path, times] : sysfsalone.reads) EXPECT_LE(times, 1) << path << ", sysfs alone";
}

// Each network source refused, or failing after its first piece, in turn,
// and the link dump answered whole with no link, which no namespace has:
// the next source tells the same, and so the run does. Where every source
// of a fact is gone, the run says "unavailable" in its place, and never
// that there is none.
TEST(Sources, EachRefusedOrFailingInTurn) {
  const std::string expected = wholerun(recordedmachine());
  ASSERT_TRUE(contains(expected, withindexes(namespaceipconfig, recordedlinks()))) << expected;
  ASSERT_TRUE(contains(expected, namespacegetmac)) << expected;
  ASSERT_TRUE(contains(expected, "\nNetwork Card(s):           1 NIC(s) Installed.\n")) << expected;
  ASSERT_TRUE(contains(expected, "  TCP    10.3.0.2:36677         10.1.0.2:38757 ")) << expected;

  enum How { refused, failspartway, allgone, nolink };
  const std::string under(33, ' ');
  const struct {
    Dump dump;  // For connections, none.
    bool connections;
    std::vector<std::string> later;  // The sources after the first, as paths.
    std::vector<std::string> unavailable;
  } cases[] = {
      {Dump::links,
       false,
       {"/proc/self/net/dev", "/sys/class/net"},
       {"\nNetwork Card(s):           unavailable\nHyper-V",
        typicalipconfigheading +
            "   Network Adapters. . . . . . . . . : unavailable\n\nPhysical Address",
        "=\nPhysical addresses: unavailable\n\nActive Connections"}},
      {Dump::addresses,
       false,
       {"/proc/self/net/if_inet6"},
       // The ioctls still tell IPv4's.
       {"   IPv6 Addresses. . . . . . . . . . : unavailable\n"
        "   IPv4 Address. . . . . . . . . . . : 10.1.0.2\n",
        "Connection Name: v0\n" + under + "DHCP Enabled:    unavailable\n" + under +
            "IP address(es)\n" + under + "[01]: 10.1.0.2\n" + under + "[02]: 10.2.0.2\n" + under +
            "IPv6: unavailable\n"}},
      {Dump::routes,
       false,
       {"/proc/self/net/route"},
       // The name servers' adapters need the routes too.
       {"   DNS Servers . . . . . . . . . . . : unavailable\n",
        "   Default Gateways. . . . . . . . . : unavailable\n"}},
      {Dump::links,
       true,
       {"/proc/self/net/tcp", "/proc/self/net/tcp6"},
       {"\nIPv4 connections: unavailable\n", "\nIPv6 connections: unavailable\n"}},
  };
  for (const auto& c : cases) {
    for (const How how : {refused, failspartway, allgone, nolink}) {
      if (how == nolink && (c.connections || c.dump != Dump::links)) continue;
      TestMachine machine = recordedmachine();
      if (c.connections) {
        machine.kernel.connectiondump = [how](int family, const ByteSink& chunk) {
          if (how == failspartway) {
            bool first = true;
            recordeddiag(family, [&](std::string_view message) {
              if (first) chunk(message);
              first = false;
            });
          }
          return Dumped::failed;
        };
      } else {
        machine.kernel.routingdump = [&c, how](Dump what, const ByteSink& chunk) {
          if (what != c.dump) return replayed(what, chunk);
          if (how == nolink) return Dumped::whole;
          return how == failspartway ? failsafterthefirstpiece(what, chunk) : Dumped::failed;
        };
      }
      if (how == allgone) {
        machine.refused.insert(c.later.begin(), c.later.end());
      }
      const std::string text = wholerun(machine);
      const std::string which = std::string(c.connections ? "connections" : recordedname(c.dump)) +
                                " " + std::to_string(how);
      // sock_diag failing after it has handed some rows over is not taken
      // again from /proc: the rows would be listed twice.
      const bool partial = c.connections && how == failspartway;
      if (how != allgone && !partial) {
        // The older tables tell routes of any table, and only the first
        // hop of a multipath one.
        const std::string told = c.connections               ? expected
                                 : c.dump == Dump::routes    ? withprocroutes(expected)
                                 : c.dump == Dump::addresses ? withioctladdresses(expected)
                                                             : expected;
        EXPECT_TRUE(sametext(text, told)) << which;
        continue;
      }
      for (const std::string& words : c.unavailable) {
        if (partial && contains(words, "IPv6")) continue;
        EXPECT_TRUE(contains(text, words)) << words << "\nmissing in " << which << ":\n" << text;
      }
      for (const char* nothing : {"0 NIC(s)", "No physical addresses found."}) {
        EXPECT_FALSE(contains(text, nothing)) << which;
      }
    }
  }
}

// With netlink refused, each family's addresses come from a source of its
// own, and each is shown where it could be read, beside the other that
// could not.
TEST(Sources, EachFamilyKnownOnItsOwn) {
  const std::string under(33, ' ');
  const struct {
    bool ioctls, ifinet6;
    std::vector<std::string> shown;
  } cases[] = {
      {false,
       true,
       {"   IPv6 Address. . . . . . . . . . . : 2001:db8:1::2\n"
        "   Link-local IPv6 Address . . . . . : fe80::",
        "   IPv4 Addresses. . . . . . . . . . : unavailable\n   Default Gateway",
        "Connection Name: v0\n" + under + "DHCP Enabled:    unavailable\n" + under +
            "IP address(es)\n" + under + "[01]: fe80::ff:fe00:1\n" + under +
            "[02]: 2001:db8:1::2\n",
        under + "IPv4: unavailable\n"}},
      {true,
       false,
       {"   IPv6 Addresses. . . . . . . . . . : unavailable\n"
        "   IPv4 Address. . . . . . . . . . . : 10.1.0.2\n",
        under + "[02]: 10.2.0.2\n" + under + "IPv6: unavailable\n"}},
      {false,
       false,
       {"   IPv6 Addresses. . . . . . . . . . : unavailable\n"
        "   IPv4 Addresses. . . . . . . . . . : unavailable\n   Default Gateway",
        "Connection Name: v0\n" + under + "DHCP Enabled:    unavailable\n" + under +
            "IP address(es)\n" + under + "unavailable\n"}},
  };
  for (const auto& c : cases) {
    TestMachine machine = recordedmachine();
    machine.kernel.routingdump = [](Dump what, const ByteSink& chunk) {
      return what == Dump::addresses ? Dumped::failed : replayed(what, chunk);
    };
    Interfaces interfaces = recordedinterfaces();
    if (!c.ioctls) interfaces.refusals[{SIOCGIFCONF, ""}] = EPERM;
    machine.kernel.ifioctl = interfaces;
    if (!c.ifinet6) machine.refused.insert("/proc/self/net/if_inet6");
    const std::string text = wholerun(machine);
    for (const std::string& words : c.shown) {
      EXPECT_TRUE(contains(text, words))
          << words << "\nmissing with ioctls " << c.ioctls << ", if_inet6 " << c.ifinet6 << ":\n"
          << text;
    }
  }
}

// With netlink refused, the links come whole from the next source that
// can tell them all: an ioctl refused for one link sends them to sysfs,
// whose links stand where the ioctls cannot check them; sysfs of another
// namespace, which names a link that this one has not, tells nothing.
TEST(Sources, LinksWholeFromOneSourceOrUnknown) {
  const std::string expected = wholerun(recordedmachine());
  const auto refusing = [](unsigned long request, const std::string& link) {
    TestMachine machine = recordedmachine();
    machine.kernel.routingdump = [](Dump what, const ByteSink& chunk) {
      return what == Dump::links ? Dumped::failed : replayed(what, chunk);
    };
    Interfaces interfaces = recordedinterfaces();
    interfaces.refusals[{request, link}] = EPERM;
    machine.kernel.ifioctl = interfaces;
    return machine;
  };
  for (const unsigned long request : {SIOCGIFINDEX, SIOCGIFFLAGS, SIOCGIFHWADDR}) {
    for (const std::string link : {"v1", ""}) {
      EXPECT_TRUE(sametext(wholerun(refusing(request, link)), expected)) << request << link;
    }
  }
  // sysfs alone, read in the order of its folder, tells the same.
  TestMachine sysfsalone = refusing(SIOCGIFINDEX, "");
  sysfsalone.refused.insert("/proc/self/net/dev");
  EXPECT_TRUE(sametext(wholerun(sysfsalone), expected));

  // Another namespace's sysfs: its eth0 and wlan0 are none of this
  // namespace's links.
  TestMachine elsewhere(typical);
  elsewhere.kernel.ifioctl = recordedinterfaces();
  elsewhere.refused.insert("/proc/self/net/dev");
  EXPECT_FALSE(Snapshot(elsewhere).links().has_value());
  // A link's index in hex, where the kernel writes it in decimal, is no
  // index; the flags are in hex.
  TestMachine hexindex = refusing(SIOCGIFINDEX, "");
  hexindex.refused.insert("/proc/self/net/dev");
  hexindex.replaced["/sys/class/net/v0/ifindex"] = "0x3\n";
  EXPECT_FALSE(Snapshot(hexindex).links().has_value());
  // One of sysfs's links unreadable: the list is not shown short.
  sysfsalone.refused.insert("/sys/class/net/v0");
  EXPECT_FALSE(Snapshot(sysfsalone).links().has_value());

  // Without sysfs, as in a container without /sys, the ioctls tell them.
  TestMachine nosysfs = refusing(0, "");
  nosysfs.refused.insert("/sys/class/net");
  EXPECT_TRUE(contains(wholerun(nosysfs), namespacegetmac));

  // sysfs of another namespace that shares this one's lo, by name and
  // index, and names a link that the ioctls do not find: not this one's.
  // Where they find both of its links, it is.
  const auto sharing = [&](bool hasv0) {
    TestMachine machine = refusing(0, "");
    machine.refused.insert("/proc/self/net/dev");
    for (const Link& link : recordedlinks()) {
      if (link.name.bytes() != "lo" && link.name.bytes() != "v0") {
        machine.unlisted.insert("/sys/class/net/" + link.name.bytes());
      }
    }
    Interfaces interfaces = recordedinterfaces();
    interfaces.links.erase(std::remove_if(interfaces.links.begin(), interfaces.links.end(),
                                          [&](const Link& link) {
                                            return link.name.bytes() != "lo" &&
                                                   (link.name.bytes() != "v0" || !hasv0);
                                          }),
                           interfaces.links.end());
    machine.kernel.ifioctl = interfaces;
    const Known<Link> links = Snapshot(machine).links();
    return links ? static_cast<int>(links->size()) : -1;
  };
  EXPECT_EQ(sharing(true), 2);
  EXPECT_EQ(sharing(false), -1);
  // sysfs whose links the ioctls tell of other indexes, the first of them
  // as any: not this namespace's.
  for (const Link& changed : recordedlinks()) {
    TestMachine machine = refusing(0, "");
    machine.refused.insert("/proc/self/net/dev");
    Interfaces interfaces = recordedinterfaces();
    for (Link& link : interfaces.links) {
      if (link.name == changed.name) link.index += 100;
    }
    machine.kernel.ifioctl = interfaces;
    EXPECT_FALSE(Snapshot(machine).links().has_value()) << changed.name.bytes();
  }
}

// A dump of routes that fails part way tells nothing: a route it gave
// before it failed is not offered to the name servers beside /proc's.
TEST(Sources, ARouteOfAFailedDumpPlacesNoServer) {
  const std::string expected = withprocroutes(wholerun(recordedmachine()));
  int v1 = 0;
  for (const Link& link : recordedlinks()) {
    if (link.name.bytes() == "v1") v1 = link.index;
  }
  ASSERT_NE(v1, 0);
  TestMachine machine = recordedmachine();
  machine.kernel.routingdump = [v1](Dump what, const ByteSink& chunk) {
    if (what != Dump::routes) return replayed(what, chunk);
    rtmsg header{};
    header.rtm_family = AF_INET;
    header.rtm_dst_len = 32;
    header.rtm_table = RT_TABLE_MAIN;
    header.rtm_type = RTN_UNICAST;
    const std::string server("\xc0\xa8\x01\x01", 4);  // 192.168.1.1, the first name server
    chunk(message(RTM_NEWROUTE, header, {{RTA_DST, server}, {RTA_OIF, bytesof(v1)}}));
    return Dumped::failed;
  };
  EXPECT_TRUE(sametext(wholerun(machine), expected));
}

// "None" only from a source that looked: a table of its header alone, a
// listing short of a link, an entry that cannot be looked at, a table that
// the kernel always keeps gone missing, sysfs of another namespace whose
// names and indexes match but whose addresses do not. Each gives the fact
// from another source, or "unavailable".
TEST(Sources, NoneOnlyFromASourceThatLooked) {
  const std::string expected = wholerun(recordedmachine());
  const std::vector<Link> links = recordedlinks();
  const auto noroutingnetlink = [] {
    TestMachine machine = recordedmachine();
    machine.kernel.routingdump = [](Dump what, const ByteSink& chunk) {
      return what == Dump::links ? Dumped::failed : replayed(what, chunk);
    };
    return machine;
  };
  const std::string devheading =
      "Inter-|   Receive                            |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
      "drop fifo colls carrier compressed\n";
  const std::string adaptersunavailable = "   Network Adapters. . . . . . . . . : unavailable\n";
  const std::string cardsunavailable = "\nNetwork Card(s):           unavailable\n";
  const struct {
    const char* name;
    std::function<void(TestMachine&)> breaks;
    std::string shown;  // "" for the whole run as it is.
  } cases[] = {
      {"dev of its heading alone",
       [&](TestMachine& m) { m.replaced["/proc/self/net/dev"] = devheading; }, ""},
      {"an empty sysfs and no dev",
       [&](TestMachine& m) {
         m.refused.insert("/proc/self/net/dev");
         for (const Link& link : links) m.unlisted.insert("/sys/class/net/" + link.name.bytes());
       },
       adaptersunavailable},
      {"sysfs short of a link with an address, and no dev",
       [&](TestMachine& m) {
         m.refused.insert("/proc/self/net/dev");
         m.unlisted.insert("/sys/class/net/v0");
       },
       adaptersunavailable},
      {"sysfs short of a link that dev names, with the ioctls refused",
       [&](TestMachine& m) {
         Interfaces interfaces = recordedinterfaces();
         interfaces.refusals[{SIOCGIFINDEX, ""}] = EPERM;
         m.kernel.ifioctl = interfaces;
         m.unlisted.insert("/sys/class/net/v1p");
       },
       adaptersunavailable},
      {"sysfs of more links than dev names, with the ioctls refused",
       [&](TestMachine& m) {
         Interfaces interfaces = recordedinterfaces();
         interfaces.refusals[{SIOCGIFINDEX, ""}] = EPERM;
         m.kernel.ifioctl = interfaces;
         m.replaced["/proc/self/net/dev"] =
             devheading + "    lo: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
       },
       adaptersunavailable},
      {"sysfs alone, with the carrier of a link that is up unreadable",
       [&](TestMachine& m) {
         m.refused.insert("/proc/self/net/dev");
         m.refused.insert("/sys/class/net/v0/carrier");
         Interfaces interfaces = recordedinterfaces();
         interfaces.refusals[{SIOCGIFINDEX, ""}] = EPERM;
         m.kernel.ifioctl = interfaces;
       },
       adaptersunavailable},
      {"sysfs of another namespace of the same names and indexes",
       [&](TestMachine& m) {
         m.refused.insert("/proc/self/net/dev");
         Interfaces interfaces = recordedinterfaces();
         for (Link& link : interfaces.links) {
           if (link.name.bytes() == "v0") link.address[5] ^= 1;
         }
         m.kernel.ifioctl = interfaces;
       },
       adaptersunavailable},
      {"a card's device entry that cannot be looked at",
       [&](TestMachine& m) { m.unknown.insert("/sys/class/net/v0/device"); }, cardsunavailable},
      {"a card's index that cannot be read",
       [&](TestMachine& m) { m.refused.insert("/sys/class/net/v0/ifindex"); }, cardsunavailable},
      {"IPv4's connection table missing",
       [&](TestMachine& m) {
         m.kernel.connectiondump = nullptr;
         m.absent.insert("/proc/self/net/tcp");
       },
       "\nIPv4 connections: unavailable\n"},
  };
  for (const auto& c : cases) {
    TestMachine machine = noroutingnetlink();
    c.breaks(machine);
    const std::string text = wholerun(machine);
    if (c.shown.empty()) {
      EXPECT_TRUE(sametext(text, expected)) << c.name;
    } else {
      EXPECT_TRUE(contains(text, c.shown)) << c.name << ":\n" << text;
    }
    for (const char* nothing : {"0 NIC(s)", "No physical addresses found."}) {
      EXPECT_FALSE(contains(text, nothing)) << c.name << ":\n" << text;
    }
  }
}

// Any one answer of the machine failing, at any point of the run: every
// line shown is one that a run shows where every source answers, or where
// netlink is refused and the older sources tell, or it says what is
// unavailable. Never a count or a "none" that no source told.
TEST(Sources, AnyOneAnswerFailing) {
  // Netlink answering, and refused, so that the older sources are asked.
  const auto machineof = [](bool netlink) {
    TestMachine machine = recordedmachine();
    if (!netlink) {
      machine.kernel.routingdump = nullptr;
      machine.kernel.connectiondump = nullptr;
    }
    return machine;
  };
  std::set<std::string> told;
  for (const bool netlink : {true, false}) {
    for (const std::string& line : runlines(wholerun(machineof(netlink)))) told.insert(line);
  }
  for (const bool netlink : {true, false}) {
    TestMachine whole = machineof(netlink);
    wholerun(whole);
    const long answers = whole.answers;
    ASSERT_GT(answers, 40);
    for (long answer = 0; answer < answers; ++answer) {
      TestMachine machine = machineof(netlink);
      machine.failing = {answer};
      for (const std::string& line : runlines(wholerun(machine))) {
        ASSERT_TRUE(told.count(line) == 1 || contains(line, "unavailable"))
            << "answer " << answer << " of " << answers << " failing, netlink " << netlink
            << ", shows \"" << line << "\"";
      }
    }
  }
}

// sock_diag refused is asked once a run: the /proc tables stand in for
// every family after it.
TEST(Sources, ARefusalLeadsToOneFallback) {
  TestMachine machine = recordedmachine();
  int asked = 0;
  machine.kernel.connectiondump = [&](int, const ByteSink&) {
    ++asked;
    return Dumped::failed;
  };
  const std::string text = wholerun(machine);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(contains(text, "  TCP    10.3.0.2:36677         10.1.0.2:38757 ")) << text;
  EXPECT_TRUE(contains(text, "  TCP    [2001:db8:3::2]:47319  [2001:db8:1::2]:53657 ")) << text;
}

}  // namespace
