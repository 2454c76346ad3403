// The one way from the machine's text to the output: what it shows, what it
// escapes, and that no field of the reports gets past it.
#include "reports/visible.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "charactertype.h"
#include "facts/resolver.h"
#include "facts/rtnetlink.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "reports/getmac.h"
#include "reports/ipconfig.h"
#include "reports/systeminfo.h"
#include "test_machine.h"
#include "testdata.h"

namespace reports {
namespace {

using facts::Text;
namespace fs = std::filesystem;

TEST(Visible, ShowsPrintableCharactersAndEscapesEveryOtherByte) {
  CharacterType utf8("C.UTF-8");
  const struct {
    std::string in, shown;
  } cases[] = {
      {"eth0", "eth0"},
      {"Jos\xc3\xa9 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe6\xbc\xa2\xe5\xad\x97",
       "Jos\xc3\xa9 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe6\xbc\xa2\xe5\xad\x97"},
      {"\x1b[2J", "\\x1b[2J"},
      {"\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"},
      {"a\tb\nc\r", "a\\x09b\\x0ac\\x0d"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f", "\\x7f"},
      {"\x9b"
       "2J",
       "\\x9b2J"},  // C1 as a raw byte
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // and as U+009B
      {"abc\xe2\x80\xae"
       "fdp.exe",
       "abc\\xe2\\x80\\xaefdp.exe"},                                     // U+202E
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},  // U+2066, U+2069
      {"\xe2\x80\xaa"
       "a",
       "\\xe2\\x80\\xaa"
       "a"},  // U+202A, the first embedding
      {"\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},  // U+202B-D
      {"a\xe2\x80\xaf"
       "b",
       "a\xe2\x80\xaf"
       "b"},  // U+202F, past the range, shows
      {"\xe2\x80\x8e\xe2\x80\x8f", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f"},  // U+200E, U+200F marks
      {"\xd8\x9c", "\\xd8\\x9c"},  // U+061C, the Arabic letter mark
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xe6\xbc", "\\xe6\\xbc"},  // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},  // an overlong '/'
      {"C:\\Windows\\x41", "C:\\x5cWindows\\x5cx41"},
  };
  for (const auto& c : cases) EXPECT_EQ(visible(Text(c.in)), c.shown) << c.in;
}

TEST(Visible, ShowsOnlyAsciiWhereTheLocaleHasNoOtherCharacters) {
  CharacterType plain("C");
  EXPECT_EQ(visible(Text("Jos\xc3\xa9")), "Jos\\xc3\\xa9");
  EXPECT_EQ(visible(Text("\x9b\xa0")), "\\x9b\\xa0");
  EXPECT_EQ(visible(Text("ok ~")), "ok ~");
}

// In a locale of a byte a character, as an older system's
// de_DE.ISO-8859-1, made here by localedef: Latin-1's letters show, its
// controls and the bytes it leaves out are escaped.
TEST(Visible, ShowsALatin1LocalesLettersAndEscapesItsControls) {
  const fs::path locales =
      fs::temp_directory_path() / ("qelinfo-locales-" + std::to_string(getpid()));
  fs::create_directories(locales);
  const std::string make =
      "localedef -f ISO-8859-1 -i de_DE " + (locales / "de_DE.ISO-8859-1").string() + " 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef (Debian's locales) made no Latin-1 locale";
  setenv("LOCPATH", locales.c_str(), 1);
  bool onebyte = false;
  {
    CharacterType latin1("de_DE.ISO-8859-1");
    onebyte = MB_CUR_MAX == 1;
    if (onebyte) {
      EXPECT_EQ(visible(Text("Jos\xe9\xa0\xc0\xff ok")), "Jos\xe9\xa0\xc0\xff ok");
      EXPECT_EQ(visible(Text("\x85\x9b\x7f\x1b")), "\\x85\\x9b\\x7f\\x1b");
    }
  }
  unsetenv("LOCPATH");
  fs::remove_all(locales);
  if (!onebyte) GTEST_SKIP() << "this C library makes no locale of a byte a character";
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A machine whose every text holds the word, as a hostile container,
// hypervisor, DHCP server or USB device could set it; its reports, read
// with TZ naming a zone file of that name. The kernel's tables hold the word
// as it writes paths, with octal escapes.
std::string reportsofamachine(const std::string& word, const std::string& inkernel) {
  // A folder of its own: the suites of other builds may run beside this one.
  std::string folder = (fs::temp_directory_path() / "qelinfo-hostile-XXXXXX").string();
  if (mkdtemp(&folder[0]) == nullptr) return "";
  const fs::path root = folder;
  for (const char* name : {"hostname", "osrelease", "version"}) {
    write(root / "proc/sys/kernel" / name, word + "\n");
  }
  write(root / "etc/os-release", "PRETTY_NAME=\"" + word + "\"\n");
  for (const char* name :
       {"sys_vendor", "product_name", "bios_vendor", "bios_version", "bios_date"}) {
    write(root / "sys/class/dmi/id" / name, word + "\n");
  }
  write(root / "proc/cpuinfo", "processor\t: 0\nmodel name\t: " + word + "\n");
  write(root / "proc/self/mountinfo", "22 1 259:2 / / rw - ext4 /dev/" + inkernel + " rw\n");
  write(root / "proc/swaps",
        "Filename Type Size Used Priority\n/swap/" + inkernel + " file 1024 0 -2\n");
  write(root / "etc/default/locale", "LANG=" + word + "\n");
  write(root / "etc/default/keyboard", "XKBLAYOUT=" + word + "\n");
  write(root / "etc/resolv.conf", "search " + word + "\nnameserver fe80::1%" + word + "\n");
  const fs::path zone = root / "usr/share/zoneinfo" / word;
  write(zone, "");
  const fs::path card = root / "sys/class/net" / word;
  write(card / "ifindex", "2\n");
  write(card / "device/product", word + "\n");
  fs::create_symlink("../../bus/usb/drivers/" + word, card / "device/driver");

  const facts::Known<facts::Link> links = std::vector<facts::Link>{
      {2, Text(word), 1, IFF_UP | IFF_RUNNING, std::string("\x02\x00\x00\x00\x00\x01", 6)}};
  const facts::Addresses addresses =
      facts::bothfamilies(std::vector<facts::Address>{address(2, "10.0.0.2", 24)});
  const std::string tz = "/usr/share/zoneinfo/" + word;
  const TestMachine machine(root.string(), utcenvironment(tz.c_str()));
  facts::Snapshot snapshot(machine);
  facts::System info = facts::readsystem(snapshot);
  info.machine = Text(word);
  info.cards = facts::readcards(machine, *links, addresses);
  IpConfig config(links, addresses);
  config.resolver = facts::readresolver(machine);
  fs::remove_all(root);
  return printed(info, printsysteminfo) + printed(config, printipconfig) +
         printed(links, printgetmac);
}

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// Each field shows the hostile word escaped where a plain word shows as it
// is, and nothing of it steers the terminal or starts a line of its own.
TEST(Visible, NoFieldOfTheReportsGetsPast) {
  CharacterType utf8("C.UTF-8");
  const std::string plain = reportsofamachine("plainword", "plainword");
  ASSERT_GE(count(plain, "plainword"), 20u) << plain;
  // getmac names a connected adapter.
  ASSERT_TRUE(contains(plain, "02-00-00-00-00-01   plainword\n")) << plain;
  // Each word, as the kernel's tables write it, and what it shows as, all
  // written out.
  const struct {
    std::string word, inkernel, shown;
  } words[] = {
      {"\x1b[2J", "\x1b[2J", "\\x1b[2J"},
      {"\x1b]52;c;aGk=\x07", "\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"},
      {"\x9b"
       "1;1H",
       "\x9b"
       "1;1H",
       "\\x9b1;1H"},
      {"\xc2\x9b"
       "2J",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"\xe2\x80\xae"
       "lanigiro",
       "\xe2\x80\xae"
       "lanigiro",
       "\\xe2\\x80\\xaelanigiro"},
      {"\xff\xfe", "\xff\xfe", "\\xff\\xfe"},
      {"x\nDomain:forged", "x\\012Domain:forged", "x\\x0aDomain:forged"},
      {"back\\slash", "back\\134slash", "back\\x5cslash"},
  };
  for (const auto& [word, inkernel, shown] : words) {
    const std::string text = reportsofamachine(word, inkernel);
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f))
          << "byte " << int{byte} << " of " << shown << " reached the output:\n"
          << text;
    }
    EXPECT_EQ(count(text, "\n"), count(plain, "\n")) << text;
    // A settings file ends its value at a line's end; only the kernel's
    // tables keep a newline in a name.
    if (word.find('\n') == std::string::npos) {
      EXPECT_EQ(count(text, shown), count(plain, "plainword")) << text;
    }
  }
}

}  // namespace
// Texts are the same by their bytes alone, and differ by any of them.
TEST(Visible, TextsAreTheSameByTheirBytes) {
  EXPECT_TRUE(facts::Text("eth0") == facts::Text("eth0"));
  EXPECT_FALSE(facts::Text("eth0") != facts::Text("eth0"));
  for (const char* other : {"eth1", "eth", "eth00", ""}) {
    EXPECT_TRUE(facts::Text("eth0") != facts::Text(other)) << other;
    EXPECT_TRUE(facts::Text(other) != facts::Text("eth0")) << other;
    EXPECT_FALSE(facts::Text("eth0") == facts::Text(other)) << other;
  }
}

}  // namespace reports
