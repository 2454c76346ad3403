// The resolver's name servers and search list, as the C library reads them.
#include "facts/resolver.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>
#include <string>
#include <vector>

#include "facts/live/livemachine.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// uname's names, with the host name given.
utsname names(const char* host) {
  utsname names{};
  std::snprintf(names.nodename, sizeof names.nodename, "%s", host);
  return names;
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
      // Written back in one form whatever the C library: of two runs of
      // zeros as long, the first shortened; an IPv4 address after "::" in
      // dots.
      {"nameserver 0:0:0:1:0:0:0:1\nnameserver 0:0:0:0:0:0:102:304\nnameserver ::ffff:a00:1",
       {"::1:0:0:0:1", "::1.2.3.4", "::ffff:10.0.0.1"},
       ""},
      // Only a blank or a tab ends the keyword: not another control.
      {"nameserver\v9.9.9.9\nnameserver\r8.8.8.8\nnameserver 1.1.1.1\n", {"1.1.1.1"}, ""},
      {"search a.example\nsearch\vb.example\n", {"127.0.0.1"}, "a.example"},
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
  TestMachine nofile(missing);
  nofile.kernel.names = names("vm");
  const Resolver absent = readresolver(nofile);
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

// The suffix search list: the later of the domain and search lines, all of
// a search line's names; LOCALDOMAIN's words over them.
// Where resolv.conf names no domain, the resolver takes the host name's,
// what follows its first dot, for the search list too.
TEST(Resolver, SearchList) {
  const struct {
    const char* text;
    const char* localdomain;
    const char* host;
    std::vector<std::string> search;
  } cases[] = {
      {"search a.example b.example\tc.example\n",
       nullptr,
       "vm.corp.example",
       {"a.example", "b.example", "c.example"}},
      {"search a.example b.example\ndomain corp.example\n", nullptr, "vm", {"corp.example"}},
      {"domain corp.example\nsearch a.example b.example\n",
       nullptr,
       "vm",
       {"a.example", "b.example"}},
      {"search\nnameserver 10.0.0.1\n", nullptr, "vm", {}},
      {"search\nnameserver 10.0.0.1\n", nullptr, "vm.corp.example", {"corp.example"}},
      {"nameserver 10.0.0.1\n", nullptr, "db.eu.corp.example", {"eu.corp.example"}},
      {"nameserver 10.0.0.1\n", nullptr, "vm.", {}},
      {"search a.example\n", " x.example  y.example ", "vm", {"x.example", "y.example"}},
      {"nameserver 10.0.0.1\n", " x.example", "vm.corp.example", {"x.example"}},
      {"search a.example\n", "", "vm", {}},
      {"nameserver 10.0.0.1\n", "", "vm.corp.example", {}},
  };
  for (const auto& c : cases) {
    facts::Environment environment;
    environment.localdomain = c.localdomain;
    TestMachine machine(missing, environment);
    machine.replaced["/etc/resolv.conf"] = c.text;
    machine.kernel.names = names(c.host);
    const Resolver resolver = readresolver(machine);
    ASSERT_TRUE(resolver.search && resolver.domain) << c.text;
    EXPECT_EQ(bytes(*resolver.search), c.search) << c.text << " on " << c.host;
    EXPECT_EQ(resolver.domain->bytes(), c.search.empty() ? "" : c.search.front())
        << c.text << " on " << c.host;
  }
  EXPECT_FALSE(readresolver(TestMachine(fixtures + "/unreadable")).search.has_value());
  // Without a domain line, the domain is the host name's, and where that
  // cannot be told, neither can the domain: never the default for it. The
  // kernel's file of the host name stands in for uname's.
  TestMachine unnamed(missing);
  unnamed.replaced["/etc/resolv.conf"] = "nameserver 10.0.0.1\n";
  EXPECT_FALSE(readresolver(unnamed).domain || readresolver(unnamed).search);
  unnamed.replaced["/proc/sys/kernel/hostname"] = "vm.corp.example\n";
  EXPECT_EQ(readresolver(unnamed).domain.value_or(Text("none")).bytes(), "corp.example");
}

}  // namespace
}  // namespace facts
