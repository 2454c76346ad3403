// The processors from /proc/cpuinfo, read only as far as what is shown
// needs, and the kernel's lists of processors.
#include "facts/cpuinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

const std::string cpuinfo = "/proc/cpuinfo", online = "/sys/devices/system/cpu/online";

// The records of logical processors as the kernel writes them, of some
// 1.4 KiB each with their flags: the package of each, its siblings as
// told (none where 0), and the model of each, which differs between the
// packages.
std::string records(const std::vector<int>& packages, int siblings, bool told = true) {
  std::string text;
  for (size_t number = 0; number < packages.size(); ++number) {
    const int package = packages[number];
    text +=
        "processor\t: " + std::to_string(number) +
        "\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: " + std::to_string(85 + package) +
        "\nstepping\t: 7\ncpu MHz\t\t: 2494.140\n";
    if (told) text += "physical id\t: " + std::to_string(package) + "\n";
    if (siblings > 0) text += "siblings\t: " + std::to_string(siblings) + "\n";
    text += "flags\t\t: fpu" + std::string(1300, 'x') + " p" + std::to_string(package) + "\n\n";
  }
  return text;
}

std::vector<int> packages(int count, int each) {
  std::vector<int> all;
  for (int package = 0; package < count; ++package) all.insert(all.end(), each, package);
  return all;
}

// Where the first processor's package holds every processor online, its
// record alone is read, and tells what the whole file tells; anywhere else
// the file is read whole. A file shorter than the head is read once.
TEST(Processors, OnePackagesFirstRecordIsReadAlone) {
  const std::string onepackage = records(packages(1, 16), 16);
  const std::string first = onepackage.substr(0, onepackage.find("\n\n") + 2);
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> online;  // nothing where it is refused
    bool whole;                         // read whole after its head
  } cases[] = {
      {"one package", onepackage, "0-15\n", false},
      {"one package, listed in pieces", onepackage, "0-3,4,5-15\n", false},
      {"two packages", records(packages(2, 8), 8), "0-15\n", true},
      {"one offline", onepackage, "0-7,9-15\n", true},
      {"more online than siblings", onepackage, "0-16\n", true},
      {"online refused", onepackage, std::nullopt, true},
      {"online no list", onepackage, "all\n", true},
      {"no siblings told", records(packages(1, 16), 0), "0-15\n", true},
      {"no package told", records(packages(1, 16), 16, false), "0-15\n", true},
      {"a first record past the head", std::string(5000, '#') + "\n" + onepackage, "0-15\n", true},
      {"shorter than the head", first, "0-15\n", false},
      {"two packages shorter than the head", records({0, 1}, 1), std::nullopt, false},
  };
  for (const auto& c : cases) {
    TestMachine machine(typical, utcenvironment());
    machine.replaced[cpuinfo] = c.text;
    if (c.online) {
      machine.replaced[online] = *c.online;
    } else {
      machine.refused.insert(online);
    }
    const std::optional<Processors> read = readcpuinfo(machine);
    ASSERT_TRUE(read.has_value()) << c.name;
    const Processors whole = decodecpuinfo(c.text);
    EXPECT_EQ(read->count, whole.count) << c.name;
    EXPECT_EQ(read->models, whole.models) << c.name;
    EXPECT_EQ(read->flags, whole.flags) << c.name;
    EXPECT_EQ(machine.heads[cpuinfo], 1) << c.name;
    EXPECT_EQ(machine.reads[cpuinfo], c.whole ? 1 : 0) << c.name;
  }
  // What the head alone tells is the first package's alone.
  TestMachine two(typical, utcenvironment());
  two.replaced[cpuinfo] = records(packages(2, 8), 8);
  two.replaced[online] = "0-15\n";
  EXPECT_EQ(readcpuinfo(two)->count, 2);
}

// A head that cannot be read leaves the file to be read whole, which then
// tells what it tells; one that reads empty is no head of the kernel's.
TEST(Processors, AHeadThatFailsIsNoAnswer) {
  TestMachine unread(typical, utcenvironment());
  unread.refused.insert(cpuinfo);
  EXPECT_FALSE(readcpuinfo(unread).has_value());
  EXPECT_EQ(unread.heads[cpuinfo], 1);

  TestMachine empty(typical, utcenvironment());
  empty.replaced[cpuinfo] = "";
  EXPECT_FALSE(readcpuinfo(empty).has_value());

  // The head cut short by a failing read: the whole read fails too.
  TestMachine cut(typical, utcenvironment());
  cut.replaced.erase(cpuinfo);
  cut.failsafter[cpuinfo] = 100;
  EXPECT_FALSE(readcpuinfo(cut).has_value());
  EXPECT_EQ(cut.reads[cpuinfo], 1);
}

// The kernel's lists of processors: single numbers and ranges, between
// commas.
TEST(Processors, CountsOfTheKernelsLists) {
  const struct {
    const char* list;
    std::optional<unsigned long long> count;
  } cases[] = {
      {"0", 1},
      {"0-15\n", 16},
      {"0,2-3,8-11", 7},
      {" 4-4 ", 1},
      {"1-3,7\n", 4},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"3-1", std::nullopt},
      {"0-", std::nullopt},
      {"-3", std::nullopt},
      {"0,", std::nullopt},
      {",0", std::nullopt},
      {"0,,1", std::nullopt},
      {"a", std::nullopt},
      {"0-3a", std::nullopt},
      {"0-18446744073709551615", std::nullopt},
      {"1-18446744073709551615", 18446744073709551615ull},
  };
  for (const auto& c : cases) EXPECT_EQ(decodecpulist(c.list), c.count) << '"' << c.list << '"';
}

}  // namespace
}  // namespace facts
