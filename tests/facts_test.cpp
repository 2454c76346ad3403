// The decoders of the machine's files, on fixture trees and made-up texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "facts/files.h"
#include "facts/hypervisor.h"
#include "facts/mounts.h"
#include "facts/resolver.h"
#include "facts/swaps.h"
#include "facts/timezone.h"
#include "inverses.h"
#include "testdata.h"

namespace facts {
namespace {

// The kernel's tables hand out about a page a read; a pipe written in small
// pieces does much the same.
TEST(Files, ReadTextTakesEveryPieceUpToTheEnd) {
  char directory[] = "/tmp/qelinfo-pipe-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // A thread rather than a child process, so that the test runs under
  // qemu-user as well.
  std::thread writer([&path] {
    const int fd = open(path.c_str(), O_WRONLY);
    for (char piece = 'a'; piece < 'f'; ++piece) {
      const std::string text(1000, piece);
      if (write(fd, text.data(), text.size()) != 1000) break;
      usleep(20000);
    }
    close(fd);
  });
  const auto text = readtext("", path);
  writer.join();
  unlink(path.c_str());
  rmdir(directory);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c') +
                       std::string(1000, 'd') + std::string(1000, 'e'));
}

// A read that fails part way: the pieces before it are handed over, and
// the reading fails; one cut by a signal is taken again.
TEST(Files, AReadThatFailsPartWay) {
  const std::string fails = "\x01", interrupted = "\x02";
  const struct {
    std::vector<std::string> reads;  // Then the end.
    bool ok;
    std::vector<std::string> pieces;
  } cases[] = {
      {{"abc\n", "def", fails, "ghi"}, false, {"abc\n", "def"}},
      {{fails}, false, {}},
      {{"abc", interrupted, "def"}, true, {"abc", "def"}},
      {{}, true, {}},
  };
  for (const auto& c : cases) {
    size_t next = 0;
    std::vector<std::string> pieces;
    const bool ok = readpiecesfrom(
        [&](char* buffer, size_t room) -> ssize_t {
          if (next == c.reads.size()) return 0;
          const std::string& read = c.reads[next++];
          if (read == fails || read == interrupted) {
            errno = read == fails ? EIO : EINTR;
            return -1;
          }
          return static_cast<ssize_t>(read.copy(buffer, room));
        },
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
  EXPECT_EQ(decodebootdevice("22 1 259:2 / / rw - ext4 /dev/vd\fa\r rw\n").bytes(), "/dev/vd\fa\r");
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
  EXPECT_EQ(bytes(readresolver(missing, nullptr).servers), std::vector<std::string>{"127.0.0.1"});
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
    EXPECT_EQ(readresolver(typical, c.localdomain).domain.bytes(), c.domain)
        << (c.localdomain ? c.localdomain : "unset");
  }
}

TEST(TimeZone, NamesTheZoneTheCLibraryApplies) {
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
      // A file that is there, but out of the database.
      {zones + "/stray", "../../../etc/localtime", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timezonename(c.root, c.tz, nullptr).bytes(), c.name)
        << c.root << " TZ=" << (c.tz ? c.tz : "unset");
  }
  const std::string absolute = zones + "/copy/usr/share/zoneinfo/Europe/Berlin";
  EXPECT_EQ(timezonename(missing, absolute.c_str(), nullptr).bytes(), "Europe/Berlin");
  // TZDIR moves the database, for TZ's names and /etc/timezone's alike.
  const std::string database = zones + "/copy/usr/share/zoneinfo";
  EXPECT_EQ(timezonename(missing, "Europe/Berlin", database.c_str()).bytes(), "Europe/Berlin");
  EXPECT_EQ(timezonename(zones + "/stray", "Europe/Berlin", missing.c_str()).bytes(), "");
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
