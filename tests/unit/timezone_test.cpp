// The time zone's name, from the zone file that the C library applies.
#include "facts/timezone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "facts/live/livemachine.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// The zone as the C library applies it: its offset and abbreviation.
facts::Environment zoneenvironment(const char* tz, long offset, const char* abbreviation) {
  facts::Environment environment = utcenvironment(tz);
  environment.utcoffset = offset;
  environment.zoneabbreviation = Text(abbreviation);
  return environment;
}

// The name as the tests compare it: "unknown" for a zone that is.
std::string shown(const Machine& machine) {
  const auto name = timezonename(machine);
  return name ? name->bytes() : "unknown";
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
      {zones + "/link", nullptr, 7200, "CET", ""},  // CET's abbreviation, but CEST's offset.
      // TZ comes first, as the C library takes it.
      {zones + "/stray", "Europe/Berlin", 3600, "CET", "Europe/Berlin"},
      {zones + "/stray", ":Europe/Berlin", 3600, "CET", "Europe/Berlin"},
      {zones + "/stray", "Europe/Berlin", 0, "UTC", ""},
      {zones + "/stray", "", 0, "UTC", "UTC"},
      {zones + "/stray", ":", 0, "UTC", "UTC"},
      {zones + "/stray", "", 3600, "CET", ""},
      {zones + "/stray", "Asia/Kolkata", 0, "UTC", "unknown"},  // No such zone file, nor a rule.
      {zones + "/stray", "CET-1CEST", 3600, "CET", ""},         // A rule, not a zone.
      {zones + "/stray", "../../etc/localtime", 0, "UTC", "unknown"},
      // A file that is there, but out of the database.
      {zones + "/stray", "../../../etc/localtime", 0, "UTC", ""},
      // A zone file that the C library applies, but out of the database:
      // what TZ says is no zone's name.
      {zones + "/copy", "../../../etc/localtime", 3600, "CET", ""},
  };
  for (const auto& c : cases) {
    const TestMachine machine(c.root, zoneenvironment(c.tz, c.offset, c.abbreviation));
    EXPECT_EQ(shown(machine), c.name)
        << c.root << " TZ=" << (c.tz ? c.tz : "unset") << " " << c.offset << " " << c.abbreviation;
    // Without a name, the zone is the C library's abbreviation for it.
    Snapshot snapshot(machine);
    const std::string named = c.name == "unknown" ? "" : c.name.empty() ? c.abbreviation : c.name;
    EXPECT_EQ(readsystem(snapshot).zonename.bytes(), named) << c.root << " " << c.abbreviation;
  }
  const std::string absolute = zones + "/copy/usr/share/zoneinfo/Europe/Berlin";
  EXPECT_EQ(shown(TestMachine("", zoneenvironment(absolute.c_str(), 3600, "CET"))),
            "Europe/Berlin");
  // TZDIR moves the database, for TZ's names and /etc/timezone's alike.
  const auto withtzdir = [](const std::string& root, const std::string& tzdir) {
    facts::Environment environment = zoneenvironment("Europe/Berlin", 3600, "CET");
    environment.tzdir = tzdir.c_str();
    return shown(TestMachine(root, environment));
  };
  EXPECT_EQ(withtzdir(zones + "/copy", "/usr/share/zoneinfo"), "Europe/Berlin");
  EXPECT_EQ(withtzdir(zones + "/copy", "/usr/share"), "unknown");
  // An empty TZDIR is no database: the C library's own stands.
  EXPECT_EQ(withtzdir(zones + "/copy", ""), "Europe/Berlin");
  // A TZDIR of bytes past ASCII is a database all the same.
  EXPECT_EQ(withtzdir(zones + "/copy", "\xc3\xa9"), "unknown");
  // Where the C library could not tell its offset, the zone is unknown.
  facts::Environment nooffset = utcenvironment(nullptr);
  nooffset.utcoffset = std::nullopt;
  EXPECT_EQ(shown(TestMachine(zones + "/link", nooffset)), "unknown");
}

// A zone whose file is there but cannot be read as a zone's, or a TZ that
// names none, is unknown: the C library then applies UTC, under "UTC" or
// no name, and that is not the machine's zone. A rule is a zone without a
// file.
TEST(TimeZone, AZoneTheCLibraryCouldNotReadIsUnknown) {
  const std::string link = fixtures + "/zones/link";
  const std::string berlin = "/usr/share/zoneinfo/Europe/Berlin";
  const struct {
    const char* tz;
    const char* fault;  // refused, unknown or replaced
    std::string path;
    const char* name;
  } cases[] = {
      {nullptr, "", "", "Europe/Berlin"},
      {nullptr, "refused", "/etc/localtime", "unknown"},  // A mode of 000, Landlock.
      {nullptr, "unknown", "/etc/localtime", "unknown"},
      {nullptr, "replaced", "/etc/localtime", "unknown"},  // No zone file, as /dev/zero.
      {"Europe/Berlin", "refused", berlin, "unknown"},
      {":/dev/zero", "unknown", "/dev/zero", "unknown"},
      {"Mars/Olympus", "", "", "unknown"},
      {"Berlin", "", "", "unknown"},
      {"UTC+3", "", "", ""},
      {"CET-1CEST", "", "", ""},
      {"<+03>-3", "", "", ""},
      {"XYZ3", "", "", ""},
      {":CET-1CEST", "", "", ""},  // A rule after the colon, with no file of its name.
      {"AEST-10", "", "", ""},     // A name of four letters.
      {"0CET-1", "", "", "unknown"},
      {"<ABC>x3", "", "", "unknown"},  // Letters after the brackets, where the offset stands.
      {"<AB>3", "", "", "unknown"},    // A name of two letters in its brackets.
  };
  for (const auto& c : cases) {
    const bool whole = c.path.empty();
    TestMachine machine(link, whole && !c.tz ? zoneenvironment(c.tz, 3600, "CET")
                                             : zoneenvironment(c.tz, 0, "UTC"));
    if (std::string(c.fault) == "refused") machine.refused.insert(c.path);
    if (std::string(c.fault) == "unknown") machine.unknown.insert(c.path);
    if (std::string(c.fault) == "replaced") machine.replaced[c.path] = "TZif, cut short";
    EXPECT_EQ(shown(machine), c.name) << (c.tz ? c.tz : "unset") << " " << c.fault << " " << c.path;
    // The report's zone is then unknown as a whole, and only then; without
    // a name, the C library's abbreviation names it.
    Snapshot snapshot(machine);
    const System system = readsystem(snapshot);
    EXPECT_EQ(system.utcoffset.has_value(), std::string(c.name) != "unknown")
        << (c.tz ? c.tz : "unset") << " " << c.fault;
    const std::string named = std::string(c.name) == "unknown" ? ""
                              : *c.name != '\0'                ? c.name
                                                               : "UTC";
    EXPECT_EQ(system.zonename.bytes(), named) << (c.tz ? c.tz : "unset") << " " << c.fault;
  }
}

// The files that the C library reads for the zone, each checked before it
// is left to read them.
TEST(TimeZone, FilesTheCLibraryReads) {
  const std::string rules = "/usr/share/zoneinfo/posixrules";
  const struct {
    const char* tz;
    const char* tzdir;
    std::vector<std::string> files;
  } cases[] = {
      {nullptr, nullptr, {"/etc/localtime"}},
      {nullptr, "/opt/zones", {"/etc/localtime"}},
      {"Europe/Berlin", nullptr, {"/usr/share/zoneinfo/Europe/Berlin", rules}},
      {":Europe/Berlin", "/opt/zones", {"/opt/zones/Europe/Berlin", "/opt/zones/posixrules"}},
      {":/tmp/zone", nullptr, {"/tmp/zone", rules}},
      {"CET-1CEST", nullptr, {"/usr/share/zoneinfo/CET-1CEST", rules}},
      {"", nullptr, {"/usr/share/zoneinfo/Universal", rules}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zonefiles(c.tz, c.tzdir), c.files) << (c.tz ? c.tz : "unset");
  }
}

// A zone file's types, of its block of 4-byte times and of its block of
// 8-byte times, past the leap seconds that a right/ zone holds (tzdata's
// right/Asia/Kolkata).
TEST(TimeZone, TheTypesOfBothBlocksPastTheLeapSeconds) {
  std::ifstream file(fixtures + "/zones/leaps/Kolkata", std::ios::binary);
  const std::string zone((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> types;
  for (const ZoneType& type : decodezonetypes(zone)) {
    types.push_back(std::to_string(type.offset) + " " + type.abbreviation.bytes());
  }
  const std::vector<std::string> all = {"21208 LMT",   "19270 MMT", "19800 IST",
                                        "23400 +0630", "21208 LMT", "21200 HMT",
                                        "19270 MMT",   "19800 IST", "23400 +0630"};
  EXPECT_EQ(types, all);
  // Cut short anywhere, the file tells the types of its whole blocks alone.
  const std::vector<std::string> first(all.begin(), all.begin() + 4);
  for (size_t size = 0; size < zone.size(); ++size) {
    std::vector<std::string> told;
    for (const ZoneType& type : decodezonetypes(std::string_view(zone).substr(0, size))) {
      told.push_back(std::to_string(type.offset) + " " + type.abbreviation.bytes());
    }
    ASSERT_TRUE(told.empty() || told == first || told == all) << size;
  }
}

// A type whose abbreviation starts at or past the end of the abbreviations
// is left out; the others stand.
TEST(TimeZone, ATypeOfNoAbbreviationIsLeftOut) {
  // A block of version 1: its header, then three types and "CET\0".
  const auto be32 = [](uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xff),
                       static_cast<char>(value >> 8 & 0xff), static_cast<char>(value & 0xff)};
  };
  std::string zone = std::string("TZif") + std::string(16, '\0');
  for (const uint32_t count : {0u, 0u, 0u, 0u, 3u, 4u}) zone += be32(count);
  const struct {
    uint32_t offset;
    unsigned char at;
  } kinds[] = {{3600, 0}, {7200, 4}, {10800, 200}};
  for (const auto& kind : kinds) zone += be32(kind.offset) + '\0' + static_cast<char>(kind.at);
  zone += std::string("CET", 4);
  const std::vector<ZoneType> types = decodezonetypes(zone);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].offset, 3600);
  EXPECT_EQ(types[0].abbreviation.bytes(), "CET");
  // Of version 2, both blocks' types, each block past its indicators of
  // standard and UT time.
  const auto block = [&](uint32_t offset) {
    std::string text = std::string("TZif2") + std::string(15, '\0');
    for (const uint32_t count : {1u, 1u, 0u, 0u, 1u, 4u}) text += be32(count);
    return text + be32(offset) + std::string("\0\0CET\0\1\1", 8);
  };
  std::vector<long> offsets;
  for (const ZoneType& type : decodezonetypes(block(3600) + block(7200))) {
    offsets.push_back(type.offset);
  }
  EXPECT_EQ(offsets, (std::vector<long>{3600, 7200}));
}

// A copy of a zone named by /etc/timezone is that zone only where it is
// the same file, and only where the name stays in the database.
TEST(TimeZone, ACopyIsTheZoneThatItIsTheSameAs) {
  const std::string copy = fixtures + "/zones/copy";
  std::ifstream file(copy + "/usr/share/zoneinfo/Europe/Berlin", std::ios::binary);
  const std::string berlin((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  ASSERT_FALSE(berlin.empty());
  const struct {
    std::string localtime, timezone, name;
  } cases[] = {
      {berlin, "Europe/Berlin\n", "Europe/Berlin"},
      {berlin + "x", "Europe/Berlin\n", ""},  // Longer: another file.
      {berlin.substr(0, berlin.size() - 1), "Europe/Berlin\n", ""},
      {berlin, "../../../etc/localtime\n", ""},  // The same file, out of the database.
  };
  for (const auto& c : cases) {
    TestMachine machine(copy, zoneenvironment(nullptr, 3600, "CET"));
    machine.replaced["/etc/localtime"] = c.localtime;
    machine.replaced["/etc/timezone"] = c.timezone;
    const std::optional<Text> name = timezonename(machine);
    EXPECT_EQ(name ? name->bytes() : "unknown", c.name) << c.timezone << " " << c.localtime.size();
  }
}

}  // namespace
}  // namespace facts
