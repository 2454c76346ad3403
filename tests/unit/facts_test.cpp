// The decoders of the machine's files, on fixture trees and made-up texts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "facts/boottime.h"
#include "facts/files.h"
#include "facts/hypervisor.h"
#include "facts/inettext.h"
#include "facts/live/livemachine.h"
#include "facts/mounts.h"
#include "facts/procnet.h"
#include "facts/resolver.h"
#include "facts/swaps.h"
#include "facts/timezone.h"
#include "inverses.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// Only a regular file is read. A FIFO with no writer would hold a read
// for ever, and a device such as /dev/zero never ends: each is a file that
// cannot be looked at, at once. A regular file past its bound tells nothing
// either, and is not read to its end.
TEST(Files, OnlyARegularFileOfItsBoundIsRead) {
  char directory[] = "/tmp/qelinfo-kinds-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string root = directory;
  ASSERT_EQ(mkdir((root + "/etc").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((root + "/etc/os-release").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (root + "/etc/resolv.conf").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (root + "/etc/timezone").c_str()), 0);
  const std::string big = root + "/etc/locale.conf";
  {
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1 << 30), 0);  // Sparse: a GiB of no disk.
    close(fd);
  }
  const std::string fits = root + "/etc/hostname";
  {
    const int fd = open(fits.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64 << 10), 0);
    close(fd);
  }
  const LiveMachine machine(root);
  for (const char* path : {"/etc/os-release", "/etc/resolv.conf", "/etc/timezone"}) {
    errno = 0;
    EXPECT_FALSE(readtext(machine, path).has_value()) << path;
    EXPECT_EQ(errno, EINVAL) << path;
    EXPECT_EQ(machine.kind(path), FileKind::other) << path;
  }
  size_t taken = 0;
  EXPECT_FALSE(machine.readpieces("/etc/locale.conf", 1 << 20,
                                  [&](std::string_view piece) { taken += piece.size(); }));
  EXPECT_LE(taken, size_t{1} << 20);
  EXPECT_FALSE(readtext(machine, "/etc/locale.conf").has_value());
  ASSERT_TRUE(readtext(machine, "/etc/hostname").has_value());
  EXPECT_EQ(readtext(machine, "/etc/hostname")->size(), size_t{64} << 10);
  // A kernel's file is bound only by what a kernel writes.
  EXPECT_EQ(wholebound("/proc/self/mountinfo"), size_t{16} << 20);
  EXPECT_EQ(wholebound("/etc/hostname"), size_t{64} << 10);
  for (const char* path : {"/etc/os-release", "/etc/resolv.conf", "/etc/timezone",
                           "/etc/locale.conf", "/etc/hostname"}) {
    unlink((root + path).c_str());
  }
  rmdir((root + "/etc").c_str());
  rmdir(directory);
}

// The second of boot as btime has it: the whole second in which the
// machine booted, from clocks read apart.
TEST(BootTime, TheSecondOfBootFromTheClocks) {
  const struct {
    timespec now, sinceboot;
    std::time_t second;
  } cases[] = {
      {{1000, 500000000}, {100, 400000000}, 900},
      {{1000, 400000000}, {100, 500000000}, 899},
      {{1000, 0}, {100, 0}, 900},
      {{1000, 0}, {100, 1}, 899},
      {{1000, 999999999}, {0, 999999999}, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bootsecond(c.now, c.sinceboot), c.second)
        << c.now.tv_sec << "." << c.now.tv_nsec << " " << c.sinceboot.tv_sec << "."
        << c.sinceboot.tv_nsec;
  }
  const timespec middle = midway({10, 900000000}, {11, 300000000});
  EXPECT_EQ(middle.tv_sec, 11);
  EXPECT_EQ(middle.tv_nsec, 100000000);
}

// A read that fails part way: the pieces before it are handed over, and
// the reading fails; one cut by a signal is taken again, but not for ever;
// a file past its bound fails before the piece that passes it.
TEST(Files, AReadThatFailsPartWay) {
  const auto interrupted = [](size_t times) {
    return std::vector<std::string>(times, readinterrupted);
  };
  const auto then = [](std::vector<std::string> reads, const std::string& last) {
    reads.push_back(last);
    return reads;
  };
  const struct {
    std::vector<std::string> reads;  // Then the end.
    size_t most;
    bool ok;
    std::vector<std::string> pieces;
  } cases[] = {
      {{"abc\n", "def", readfails, "ghi"}, unbounded, false, {"abc\n", "def"}},
      {{readfails}, unbounded, false, {}},
      {{"abc", readinterrupted, "def"}, unbounded, true, {"abc", "def"}},
      {then(interrupted(99), "abc"), unbounded, true, {"abc"}},
      {then(interrupted(100), "abc"), unbounded, false, {}},
      {{}, unbounded, true, {}},
      {{"abc", "def"}, 6, true, {"abc", "def"}},
      {{"abc", "defg"}, 6, false, {"abc"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    const bool ok = readpiecesfrom(reading(c.reads), c.most,
                                   [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(ok, c.ok) << c.reads.size();
    EXPECT_EQ(pieces, c.pieces) << c.reads.size();
  }
}

// Paths as the kernel writes them into /proc/swaps and mountinfo, and back:
// each written out by hand, beside the round trip that the fuzz target
// checks, so that one mistake made both ways cannot pass.
TEST(Files, KernelEscapesInPathsBothWays) {
  const struct {
    std::string plain, written;
  } both[] = {
      {"/swap file", "/swap\\040file"},
      {"a\tb\nc", "a\\011b\\012c"},
      {"C:\\x", "C:\\134x"},
      {"end ", "end\\040"},
      {" 0", "\\0400"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"", ""},
  };
  for (const auto& c : both) {
    EXPECT_EQ(escaped(c.plain), c.written) << c.plain;
    EXPECT_EQ(unescaped(c.written), c.plain) << c.written;
  }
  // What is no escape of three octal digits stays as it is.
  for (const std::string kept : {"cut\\04", "cut\\0", "\\", "\\089", "\\0a1", "\\+12"}) {
    EXPECT_EQ(unescaped(kept), kept) << kept;
  }
}

// The kernel separates its tables' fields with blanks and tabs, and writes
// other white space in a path as it is: a carriage return or a vertical
// tab stays part of the name.
TEST(Files, KernelTablesSplitAtBlanksAndTabsOnly) {
  EXPECT_EQ(decodeswaps("Filename\tType\tSize\tUsed\tPriority\n"
                        "/swap\rfile\v1  file\t\t1024\t0\t-2\n"),
            std::vector<Text>{Text("/swap\rfile\v1")});
  EXPECT_EQ(decodebootdevice("22 1 259:2 / / rw - ext4 /dev/vd\fa\r rw\n").value_or(Text()).bytes(),
            "/dev/vd\fa\r");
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
    ASSERT_TRUE(resolver.servers && resolver.domain) << c.text;
    EXPECT_EQ(bytes(*resolver.servers), c.servers) << c.text;
    EXPECT_EQ(resolver.domain->bytes(), c.domain) << c.text;
  }
  // Without the file, the resolver's defaults; with one that cannot be read
  // (here a folder), nothing is known but what LOCALDOMAIN tells.
  const Resolver absent = readresolver(TestMachine(missing));
  ASSERT_TRUE(absent.servers && absent.domain);
  EXPECT_EQ(bytes(*absent.servers), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(absent.domain->bytes(), "");
  const std::string unreadable = fixtures + "/unreadable";
  const Resolver unread = readresolver(TestMachine(unreadable));
  EXPECT_FALSE(unread.servers || unread.domain);
  facts::Environment local;
  local.localdomain = "local.example";
  const Resolver told = readresolver(TestMachine(unreadable, local));
  EXPECT_FALSE(told.servers);
  EXPECT_EQ(told.domain.value_or(Text("none")).bytes(), "local.example");
  // LOCALDOMAIN's first word wins over the file's; set but empty, it clears
  // the domain, as the C library does.
  const struct {
    const char* localdomain;
    std::string domain;
  } overrides[] = {
      {nullptr, "example.lan"},
      {" local.example other", "local.example"},
      {"", ""},
  };
  for (const auto& c : overrides) {
    facts::Environment environment;
    environment.localdomain = c.localdomain;
    EXPECT_EQ(readresolver(TestMachine(typical, environment)).domain.value_or(Text("none")).bytes(),
              c.domain)
        << (c.localdomain ? c.localdomain : "unset");
  }
}

// The zone as the C library applies it: its offset and abbreviation.
facts::Environment zoneenvironment(const char* tz, long offset, const char* abbreviation) {
  facts::Environment environment = utcenvironment(tz);
  environment.utcoffset = offset;
  environment.zoneabbreviation = Text(abbreviation);
  return environment;
}

// The suffix search list: the later of the domain and search lines, all of
// a search line's names; LOCALDOMAIN's words over them.
TEST(Resolver, SearchList) {
  const struct {
    const char* text;
    const char* localdomain;
    std::vector<std::string> search;
  } cases[] = {
      {"search a.example b.example\tc.example\n", nullptr, {"a.example", "b.example", "c.example"}},
      {"search a.example b.example\ndomain corp.example\n", nullptr, {"corp.example"}},
      {"domain corp.example\nsearch a.example b.example\n", nullptr, {"a.example", "b.example"}},
      {"search\nnameserver 10.0.0.1\n", nullptr, {}},
      {"search a.example\n", " x.example  y.example ", {"x.example", "y.example"}},
      {"search a.example\n", "", {}},
  };
  for (const auto& c : cases) {
    facts::Environment environment;
    environment.localdomain = c.localdomain;
    TestMachine machine(missing, environment);
    machine.replaced["/etc/resolv.conf"] = c.text;
    const Resolver resolver = readresolver(machine);
    ASSERT_TRUE(resolver.search && resolver.domain) << c.text;
    EXPECT_EQ(bytes(*resolver.search), c.search) << c.text;
    EXPECT_EQ(resolver.domain->bytes(), c.search.empty() ? "" : c.search.front()) << c.text;
  }
  EXPECT_FALSE(readresolver(TestMachine(fixtures + "/unreadable")).search.has_value());
}

TEST(TimeZone, NamesTheZoneTheCLibraryApplies) {
  const std::string zones = fixtures + "/zones";
  const struct {
    std::string root;
    const char* tz;
    long offset;
    const char* abbreviation;
    std::string name;
  } cases[] = {
      {zones + "/link", nullptr, 3600, "CET", "Europe/Berlin"},
      {zones + "/link", nullptr, 7200, "CEST", "Europe/Berlin"},
      {zones + "/posix", nullptr, 19800, "IST", "Asia/Kolkata"},  // A link into right/.
      {zones + "/copy", nullptr, 3600, "CET", "Europe/Berlin"},  // A copy that /etc/timezone names.
      {zones + "/chain", nullptr, 3600, "CET", "Europe/Berlin"},  // A zone file that is a link.
      {zones + "/stray", nullptr, 3600, "CET", ""},  // /etc/timezone names another zone.
      {zones + "/gone", nullptr, 0, "UTC", ""},      // A link to a zone file that is gone.
      {missing, nullptr, 0, "UTC", ""},
      // Where the C library could not read the zone that we can, it applies
      // UTC: the name is not the zone's that it applies.
      {zones + "/link", nullptr, 0, "UTC", ""},
      {zones + "/link", nullptr, 3600, "WAT", ""},
      // TZ comes first, as the C library takes it.
      {zones + "/stray", "Europe/Berlin", 3600, "CET", "Europe/Berlin"},
      {zones + "/stray", ":Europe/Berlin", 3600, "CET", "Europe/Berlin"},
      {zones + "/stray", "Europe/Berlin", 0, "UTC", ""},
      {zones + "/stray", "", 0, "UTC", "UTC"},
      {zones + "/stray", ":", 0, "UTC", "UTC"},
      {zones + "/stray", "", 3600, "CET", ""},
      {zones + "/stray", "Asia/Kolkata", 0, "UTC", ""},  // No such zone file: no name.
      {zones + "/stray", "CET-1CEST", 3600, "CET", ""},  // A rule, not a zone.
      {zones + "/stray", "../../etc/localtime", 0, "UTC", ""},
      // A file that is there, but out of the database.
      {zones + "/stray", "../../../etc/localtime", 0, "UTC", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        timezonename(TestMachine(c.root, zoneenvironment(c.tz, c.offset, c.abbreviation))).bytes(),
        c.name)
        << c.root << " TZ=" << (c.tz ? c.tz : "unset") << " " << c.offset << " " << c.abbreviation;
  }
  const std::string absolute = zones + "/copy/usr/share/zoneinfo/Europe/Berlin";
  EXPECT_EQ(timezonename(TestMachine("", zoneenvironment(absolute.c_str(), 3600, "CET"))).bytes(),
            "Europe/Berlin");
  // TZDIR moves the database, for TZ's names and /etc/timezone's alike.
  const auto withtzdir = [](const std::string& root, const std::string& tzdir) {
    facts::Environment environment = zoneenvironment("Europe/Berlin", 3600, "CET");
    environment.tzdir = tzdir.c_str();
    return timezonename(TestMachine(root, environment)).bytes();
  };
  EXPECT_EQ(withtzdir(zones + "/copy", "/usr/share/zoneinfo"), "Europe/Berlin");
  EXPECT_EQ(withtzdir(zones + "/copy", "/usr/share"), "");
}

TEST(Hypervisor, NamesFromTheSignature) {
  const struct {
    std::string signature, name;
  } cases[] = {
      {"KVMKVMKVM", "KVM"},      {"Microsoft Hv", "Microsoft Hyper-V"},
      {"bhyve bhyve ", "bhyve"}, {"NewVisorNew", "NewVisorNew"},
      {"\x01\x02", ""},          {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hypervisorname(c.signature).bytes(), c.name) << c.signature;
}

// The older tables tell what netlink tells: the link names past the two
// heading lines, each IPv6 address with its link, prefix and flags, and the
// main table's defaults with a router, each router once a link, but not
// those of a source, cloned for one destination, refused or down.
TEST(ProcNet, TablesTellTheLinksAddressesAndGateways) {
  const TestMachine machine(typical), damagedmachine(malformed), none(missing);
  const auto names = readlinknames(machine);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(bytes(*names), (std::vector<std::string>{"lo", "eth0", "wlan0"}));

  const auto addresses = readifinet6(machine);
  ASSERT_TRUE(addresses.has_value());
  std::vector<std::string> shown;
  for (const Address& a : *addresses) {
    shown.push_back(std::to_string(a.index) + " " + text(a) + "/" + std::to_string(a.prefix) + " " +
                    std::to_string(a.flags) + (a.family == AF_INET6 ? "" : " not IPv6"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1 ::1/128 128", "2 fe80::5/64 128",
                                             "2 2001:db8::5/64 0", "2 2001:db8::9a/64 1"}));

  std::vector<Link> links(3);
  for (int i = 0; i < 3; ++i) {
    links[i].index = i + 1;
    links[i].name = Text(i == 0 ? "lo" : i == 1 ? "eth0" : "wlan0");
  }
  const auto gateways = readprocgateways(machine, links);
  ASSERT_TRUE(gateways.has_value());
  shown.clear();
  for (const Gateway& g : *gateways) shown.push_back(std::to_string(g.index) + " " + text(g));
  EXPECT_EQ(shown, (std::vector<std::string>{"2 192.168.1.1", "2 fe80::1", "3 2001:db8::1"}));

  // Rows cut short, of bad hex, of a name too long for a link, or of a link
  // that is gone, are left out; a kernel without IPv6 has no IPv6 tables.
  links[0].index = 7;
  links[0].name = Text("eth1");
  const auto damaged = readprocgateways(damagedmachine, {links[0]});
  ASSERT_TRUE(damaged.has_value());
  ASSERT_EQ(damaged->size(), 1u);
  EXPECT_EQ(text((*damaged)[0]), "192.168.1.2");
  EXPECT_EQ((*damaged)[0].index, 7);
  const auto noipv6 = readifinet6(damagedmachine);
  ASSERT_TRUE(noipv6.has_value());
  EXPECT_TRUE(noipv6->empty());

  // Without the tables there is nothing to tell: not the same as none.
  EXPECT_FALSE(readlinknames(none).has_value());
  EXPECT_FALSE(readifinet6(none).has_value());
  EXPECT_FALSE(readprocgateways(none, links).has_value());
}

// Hand-written rows of each table at the edges of their fields.
TEST(ProcNet, RowsAtTheEdgesOfTheirFields) {
  const std::string v6 = "20010db8000000000000000000000001";
  const struct {
    std::string row;
    bool kept;
  } inet6[] = {{v6 + " 02 40 00 00 eth0", true},
               {v6 + " 7fffffff 80 00 00 eth0", true},   // The largest index.
               {v6 + " 80000000 40 00 00 eth0", false},  // Past an int.
               {v6 + " 00 40 00 00 eth0", false},        // No link.
               {v6 + " 02 81 00 00 eth0", false},        // A prefix past 128.
               {v6.substr(1) + " 02 40 00 00 eth0", false},
               {v6 + "0 02 40 00 00 eth0", false},
               {v6 + " 02 40 00 eth0", false}};
  for (const auto& c : inet6) {
    std::vector<Address> found;
    decodeifinet6(c.row + "\n", &found);
    EXPECT_EQ(found.size(), c.kept ? 1u : 0u) << c.row;
  }
  std::vector<Text> names;
  decodedevnames(
      "heading\nheading\n  eth0: 1 2\nno colon\n: 1\n  a/b: 1\n"
      "  fifteen-chars-x: 1\n  sixteen-chars-xy: 1\n",
      &names);
  EXPECT_EQ(bytes(names), (std::vector<std::string>{"eth0", "fifteen-chars-x"}));
}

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

}  // namespace
}  // namespace facts
