// systeminfo's words and layout, on facts from fixture trees and plain
// structs.
#include "reports/systeminfo.h"

#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <net/if.h>

#include <climits>
#include <string>
#include <vector>

#include "facts/firmware.h"
#include "facts/snapshot.h"
#include "facts/sysfs.h"
#include "facts/system.h"
#include "recorded_sources.h"
#include "reports/processor.h"
#include "reports/reports.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

// The processors' lines, as systeminfo writes them.
std::vector<std::string> lines(const std::vector<facts::Processor>& models) {
  std::vector<std::string> all;
  for (const facts::Processor& model : models) all.push_back(processorline(model));
  return all;
}

// What a run tells of the machine.
facts::System systemof(TestMachine machine) {
  Snapshot snapshot(machine);
  return readsystem(snapshot);
}

TEST(SystemInfo, ReadsATypicalMachine) {
  const facts::System info = systemof(TestMachine(typical, utcenvironment()));
  EXPECT_EQ(info.hostname, Text("fixture-host"));
  EXPECT_EQ(info.osname, Text("Debian GNU/Linux 12 (bookworm)"));
  EXPECT_EQ(info.osversion,
            Text("6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)"));
  // Two processors of one model, and no package to tell them apart: one.
  EXPECT_EQ(info.processors.count, 1);
  ASSERT_EQ(info.processors.models.size(), 1u);
  EXPECT_EQ(lines(info.processors.models),
            std::vector<std::string>{"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"});
  EXPECT_EQ(info.memory.totalkb, 8038912);
  EXPECT_EQ(info.memory.availablekb, 4194304);
  EXPECT_TRUE(contains(printed(info, printsysteminfo),
                       "\nSystem Boot Time:          12/15/2025, 12:00:00 PM\n"));

  const std::string text = printed(info, printsysteminfo);
  EXPECT_TRUE(contains(text, "\nHost Name:                 fixture-host\n")) << text;
  EXPECT_TRUE(contains(text,
                       "\nProcessor(s):              1 Processor(s) Installed.\n"
                       "                           [01]: Intel(R) Core(TM)"))
      << text;
  EXPECT_TRUE(contains(text, "\nTotal Physical Memory:     7,850 MB\n")) << text;
  EXPECT_TRUE(contains(text, "\nAvailable Physical Memory: 4,096 MB\n")) << text;
  // The install date is the root directory's birth.
  TestMachine born(typical, utcenvironment());
  born.kernel.rootbirth = 1700000000;
  const std::string borntext = printed(systemof(std::move(born)), printsysteminfo);
  EXPECT_TRUE(contains(borntext, "\nOriginal Install Date:     11/14/2023, 10:13:20 PM\n"))
      << borntext;
}

// uname(2) gives the machine type always, and the host name and the
// kernel's version where /proc gave none; /proc's own words stand where it
// gave them. Its fields may be full to the last byte before the terminator.
TEST(SystemInfo, KernelNamesFromUnameWhereProcGivesNone) {
  utsname names{};
  const std::string full(sizeof names.nodename - 1, 'n');
  full.copy(names.nodename, full.size());
  std::string("5.10.0-28-amd64").copy(names.release, 15);
  std::string("#1 SMP Debian 5.10.209-2").copy(names.version, 24);
  std::string("x86_64").copy(names.machine, 6);

  TestMachine bare(missing, utcenvironment());
  bare.kernel.names = names;
  const std::string text = printed(systemof(std::move(bare)), printsysteminfo);
  for (const std::string& line : {"Host Name:                 " + full,
                                  std::string("OS Version:                5.10.0-28-amd64 #1 SMP "
                                              "Debian 5.10.209-2"),
                                  std::string("System Type:               x86_64"),
                                  // No file names a domain, nor does the host name.
                                  std::string("Domain:                    WORKGROUP")}) {
    EXPECT_TRUE(contains(text, "\n" + line + "\n")) << line << "\n" << text;
  }

  // An empty name is none.
  utsname unnamed = names;
  unnamed.nodename[0] = '\0';
  TestMachine nameless(missing, utcenvironment());
  nameless.kernel.names = unnamed;
  EXPECT_FALSE(systemof(std::move(nameless)).hostname.has_value());

  TestMachine proc(typical, utcenvironment());
  proc.kernel.names = names;
  const facts::System withproc = systemof(std::move(proc));
  EXPECT_EQ(withproc.hostname, Text("fixture-host"));
  EXPECT_EQ(withproc.osversion,
            Text("6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)"));
  EXPECT_EQ(withproc.machine, Text("x86_64"));

  // Either of /proc's two files refused: both from uname, which tells them
  // as one.
  for (const char* refused : {"/proc/sys/kernel/osrelease", "/proc/sys/kernel/version"}) {
    TestMachine half(typical, utcenvironment());
    half.kernel.names = names;
    half.refused = {refused};
    EXPECT_EQ(systemof(std::move(half)).osversion, Text("5.10.0-28-amd64 #1 SMP Debian 5.10.209-2"))
        << refused;
  }
}

// /etc/os-release names the system before /usr/lib's, which stands where
// /etc's names none.
TEST(SystemInfo, OsReleaseOfEtcBeforeUsrLib) {
  const struct {
    const char* etc;
    const char* name;
  } cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
      // A quote that is not closed is part of the name.
      {"PRETTY_NAME=\"Gentoo Linux\n", "\"Gentoo Linux"},
      {"", "Fedora Linux 41"}};
  for (const auto& c : cases) {
    TestMachine machine(typical, utcenvironment());
    machine.replaced["/etc/os-release"] = c.etc;
    machine.replaced["/usr/lib/os-release"] = "PRETTY_NAME=\"Fedora Linux 41\"\n";
    EXPECT_EQ(systemof(std::move(machine)).osname, Text(c.name)) << c.etc;
  }
}

// The processors as Windows counts them: a line for each physical package,
// named on x86 as Windows names it; where packages cannot be told apart,
// each model once, and the count never one that the list contradicts.
TEST(SystemInfo, ProcessorsByPackage) {
  // One logical processor of /proc/cpuinfo.
  const auto logical = [](int package, const char* vendor, int family, int model, int stepping,
                          const char* mhz) {
    static int number = 0;
    std::string text = "processor\t: " + std::to_string(number++) + "\nvendor_id\t: " + vendor +
                       "\ncpu family\t: " + std::to_string(family) +
                       "\nmodel\t\t: " + std::to_string(model) + "\nmodel name\t: Some CPU" +
                       "\nstepping\t: " + std::to_string(stepping) + "\ncpu MHz\t\t: " + mhz;
    // As the kernel writes them, the package's lines after its id.
    if (package >= 0) {
      text += "\nphysical id\t: " + std::to_string(package) +
              "\nsiblings\t: 2\ncore id\t\t: 0\ncpu cores\t: 2";
    }
    return text + "\nflags\t\t: fpu vme de pse\n\n";
  };
  std::string manylogical;
  for (int i = 0; i < 16; ++i) manylogical += logical(0, "AuthenticAMD", 25, 1, 1, "2994.500");
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {logical(0, "GenuineIntel", 6, 85, 7, "2494.140") +
           logical(1, "GenuineIntel", 6, 106, 6, "2000.000") +
           logical(0, "GenuineIntel", 6, 85, 7, "2494.140") +
           logical(1, "GenuineIntel", 6, 106, 6, "2000.000"),
       {"Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz",
        "Intel64 Family 6 Model 106 Stepping 6 GenuineIntel ~2000 Mhz"}},
      {manylogical, {"AMD64 Family 25 Model 1 Stepping 1 AuthenticAMD ~2995 Mhz"}},
      // Every vendor but Intel is AMD64's, as Windows names the architecture.
      {logical(0, "HygonGenuine", 24, 0, 1, "2000.000") +
           logical(1, "CentaurHauls", 6, 15, 14, "1600.000"),
       {"AMD64 Family 24 Model 0 Stepping 1 HygonGenuine ~2000 Mhz",
        "AMD64 Family 6 Model 15 Stepping 14 CentaurHauls ~1600 Mhz"}},
      // No package to tell them apart: each one once, and each model.
      {logical(-1, "GenuineIntel", 6, 85, 7, "2494.140") +
           logical(-1, "GenuineIntel", 6, 85, 7, "2494.140"),
       {"Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz"}},
      {logical(-1, "GenuineIntel", 6, 106, 6, "2000.000") +
           logical(-1, "GenuineIntel", 6, 85, 6, "2000.000"),
       {"Intel64 Family 6 Model 106 Stepping 6 GenuineIntel ~2000 Mhz",
        "Intel64 Family 6 Model 85 Stepping 6 GenuineIntel ~2000 Mhz"}},
      // Two that differ in their vendor alone.
      {logical(-1, "AuthenticAMD", 6, 85, 7, "2000.000") +
           logical(-1, "GenuineIntel", 6, 85, 7, "2000.000"),
       {"AMD64 Family 6 Model 85 Stepping 7 AuthenticAMD ~2000 Mhz",
        "Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2000 Mhz"}},
      // Two models that differ in their stepping alone.
      {logical(-1, "GenuineIntel", 6, 85, 7, "2000.000") +
           logical(-1, "GenuineIntel", 6, 85, 6, "2000.000"),
       {"Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2000 Mhz",
        "Intel64 Family 6 Model 85 Stepping 6 GenuineIntel ~2000 Mhz"}},
      // A speed of whole megahertz, with no decimals to round it by.
      {logical(0, "GenuineIntel", 6, 85, 7, "2000"),
       {"Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2000 Mhz"}},
      // x86 without a model's name is named by its numbers all the same.
      {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
       "stepping\t: 7\ncpu MHz\t\t: 2494.140\n",
       {"Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz"}},
      // An Arm processor of no model name, big and little cores, by its
      // identity.
      {"processor\t: 0\nCPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\n"
       "CPU part\t: 0xd0c\nCPU revision\t: 1\n\nprocessor\t: 1\nCPU implementer\t: 0x41\n"
       "CPU architecture: 8\nCPU part\t: 0xd0c\nCPU revision\t: 1\n\nprocessor\t: 2\n"
       "CPU implementer\t: 0xc0\nCPU architecture: 8\nCPU part\t: 0xac3\nCPU revision\t: 0\n",
       {"ARMv8 (64-bit) Family 8 Model D0C Revision 1 ARM",
        "ARMv8 (64-bit) Family 8 Model AC3 Revision 0 Ampere"}},
      // Elsewhere than on x86, the model's name.
      {"processor\t: 0\nmodel name\t: ARMv8 Processor rev 1 (v8l)\n\n"
       "processor\t: 1\nmodel name\t: ARMv8 Processor rev 1 (v8l)\n",
       {"ARMv8 Processor rev 1 (v8l)"}},
      // A Raspberry Pi's: the board's lines after the last processor are
      // none of its own.
      {"processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\n"
       "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x0\nCPU part\t: 0xd08\n"
       "CPU revision\t: 3\n\nprocessor\t: 1\nBogoMIPS\t: 108.00\n"
       "Features\t: fp asimd evtstrm crc32 cpuid\nCPU implementer\t: 0x41\n"
       "CPU architecture: 8\nCPU variant\t: 0x0\nCPU part\t: 0xd08\nCPU revision\t: 3\n\n"
       "Hardware\t: BCM2835\nRevision\t: c03111\nSerial\t\t: 10000000abcdef01\n"
       "Model\t\t: Raspberry Pi 4 Model B Rev 1.1\n",
       {"ARMv8 (64-bit) Family 8 Model D08 Revision 3 ARM"}},
      // No architecture told: Arm's 8; a maker of no known code by its code.
      {"processor\t: 0\nCPU implementer\t: 0x99\nCPU part\t: 0xd4f\nCPU revision\t: 2\n",
       {"ARMv8 (64-bit) Family 8 Model D4F Revision 2 Implementer 0x99"}},
      // Each field by its whole key, in whatever order the lines come.
      {"processor\t: 0\nCPU implementer\t: 0x41\nCPU architecture: 7\nBogoMIPS\t: 38.40\n"
       "CPU part\t: 0xc07\nCPU revision\t: 5\n",
       {"ARMv7 (64-bit) Family 7 Model C07 Revision 5 ARM"}},
      // x86's numbers without a vendor are no x86 name.
      {"processor\t: 0\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 7\nmodel name\t: Some CPU\n",
       {"Some CPU"}},
  };
  for (const auto& c : cases) {
    const facts::Processors processors = facts::decodecpuinfo(c.text);
    ASSERT_TRUE(processors.count.has_value()) << c.text;
    EXPECT_EQ(*processors.count, static_cast<long>(c.lines.size())) << c.text;
    EXPECT_EQ(lines(processors.models), c.lines) << c.text;
    // Each under its number in the report.
    facts::System info;
    info.processors = processors;
    std::string listed = "\nProcessor(s):              " + std::to_string(c.lines.size()) +
                         " Processor(s) Installed.\n";
    for (size_t i = 0; i < c.lines.size(); ++i) {
      listed += std::string(27, ' ') + "[0" + std::to_string(i + 1) + "]: " + c.lines[i] + "\n";
    }
    EXPECT_TRUE(contains(printed(info, printsysteminfo), listed + "BIOS Version:")) << listed;
  }
}

// An Arm processor of no model name is named by its maker, each code as Arm
// numbers it, or by the code where Arm names no maker, and by its
// architecture where it tells one.
TEST(SystemInfo, ArmProcessorsOfEachMaker) {
  const struct {
    const char* code;
    const char* maker;
  } makers[] = {{"0x41", "ARM"},
                {"0x42", "Broadcom"},
                {"0x43", "Cavium"},
                {"0x46", "Fujitsu"},
                {"0x48", "HiSilicon"},
                {"0x4e", "NVIDIA"},
                {"0x50", "APM"},
                {"0x51", "Qualcomm"},
                {"0x53", "Samsung"},
                {"0x61", "Apple"},
                {"0x6d", "Microsoft"},
                {"0xc0", "Ampere"},
                {"0x99", "Implementer 0x99"}};
  for (const auto& m : makers) {
    const facts::Processors processors = facts::decodecpuinfo(
        std::string("processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: ") + m.code +
        "\nCPU architecture: 7\nCPU part\t: 0xd0c\nCPU revision\t: 1\n");
    EXPECT_EQ(lines(processors.models),
              std::vector<std::string>{
                  std::string("ARMv7 (64-bit) Family 7 Model D0C Revision 1 ") + m.maker})
        << m.code;
  }
}

// The BIOS of whichever of its files can be read; unknown only where none
// can.
TEST(SystemInfo, BiosFromAnyOfItsFiles) {
  const std::optional<std::string> none;
  const struct {
    std::optional<std::string> vendor, version, date;
    std::optional<std::string> bios;
  } cases[] = {
      {"LENOVO\n", "N23ET82W (1.57 )\n", "09/09/2022\n", "LENOVO N23ET82W (1.57 ), 09/09/2022"},
      {"LENOVO\n", none, none, "LENOVO"},
      {none, "N23ET82W (1.57 )\n", none, "N23ET82W (1.57 )"},
      {none, none, "09/09/2022\n", "09/09/2022"},
      {none, none, none, none},
  };
  for (const auto& c : cases) {
    DmiFiles files;
    files.bios_vendor = c.vendor;
    files.bios_version = c.version;
    files.bios_date = c.date;
    facts::System info;
    info.firmware = decodefirmware(files);
    const std::string line =
        "\nBIOS Version:              " + c.bios.value_or("unavailable") + "\n";
    EXPECT_TRUE(contains(printed(info, printsysteminfo), line)) << line;
  }
}

// Where Debian's file and systemd's both name a locale, Debian's stands.
TEST(SystemInfo, DebiansLocaleFileBeforeSystemds) {
  TestMachine machine(typical, utcenvironment());
  machine.replaced["/etc/locale.conf"] = "LANG=fr_FR.UTF-8\n";
  Snapshot snapshot(machine);
  const std::string text = printed(readsystem(snapshot), printsysteminfo);
  EXPECT_TRUE(contains(text, "\nSystem Locale:             de_DE.UTF-8\n")) << text;
}

// Processor entries without a model count by their packages, where
// /proc/cpuinfo tells them; else by sysfs's topology, or not at all: the
// logical processors are no count of packages.
TEST(SystemInfo, ProcessorsWithoutAModelCountByPackage) {
  const facts::System info = systemof(TestMachine(malformed, utcenvironment()));
  EXPECT_FALSE(info.processors.count.has_value());
  EXPECT_TRUE(info.processors.models.empty());
  EXPECT_TRUE(contains(printed(info, printsysteminfo),
                       "\nProcessor(s):              unavailable\nBIOS Version:"));

  const std::string three =
      "processor\t: 0\nphysical id\t: 0\n\nprocessor\t: 1\n"
      "physical id\t: 1\n\nprocessor\t: 2\nphysical id\t: 1\n";
  EXPECT_EQ(facts::decodecpuinfo(three).count, 2);
  // An Arm processor whose part is missing or no number tells no model.
  for (const char* part : {"", "CPU part\t: 0xd0g\n"}) {
    const facts::Processors arm = facts::decodecpuinfo(
        std::string("processor\t: 0\nCPU implementer\t: 0x41\nCPU architecture: 8\n") + part +
        "CPU revision\t: 1\nphysical id\t: 0\n");
    EXPECT_TRUE(arm.models.empty()) << part;
    EXPECT_EQ(arm.count, 1) << part;
  }
  TestMachine packaged(fixtures + "/systemd", utcenvironment());
  packaged.replaced["/proc/cpuinfo"] = "processor\t: 0\n\nprocessor\t: 1\n\nprocessor\t: 2\n";
  EXPECT_EQ(systemof(std::move(packaged)).processors.count, 2);
}

// A sum beyond what a long long holds is no size at all.
TEST(SystemInfo, VirtualMemoryBeyondRangeIsUnavailable) {
  TestMachine machine(typical, utcenvironment());
  machine.replaced["/proc/meminfo"] =
      "MemTotal: 9223372036854775807 kB\nMemAvailable: 9223372036854775806 kB\n"
      "SwapTotal: 3 kB\nSwapFree: 2 kB\n";
  Snapshot snapshot(machine);
  const facts::System info = readsystem(snapshot);
  ASSERT_EQ(info.memory.totalkb, LLONG_MAX);
  ASSERT_EQ(info.memory.swapfreekb, 2);
  const std::string text = printed(info, printsysteminfo);
  EXPECT_TRUE(contains(text, "\nVirtual Memory: Max Size:  unavailable\n")) << text;
  EXPECT_TRUE(contains(text, "\nVirtual Memory: Available: unavailable\n")) << text;
  EXPECT_TRUE(contains(text, "\nVirtual Memory: In Use:    unavailable\n")) << text;
}

// A virtual memory figure of a part that is unknown is unknown: the swap's
// total, or the memory available; sysinfo(2) tells neither here.
TEST(SystemInfo, VirtualMemoryOfAnUnknownPartIsUnavailable) {
  const struct {
    const char* meminfo;
    std::optional<long long> max, available, inuse;
  } cases[] = {
      {"MemTotal: 8000 kB\nMemAvailable: 6000 kB\nSwapTotal: 1000 kB\nSwapFree: 500 kB\n", 9000,
       6500, 2500},
      {"MemTotal: 8000 kB\nMemAvailable: 6000 kB\nSwapFree: 500 kB\n", std::nullopt, 6500,
       std::nullopt},
      {"MemTotal: 8000 kB\nSwapTotal: 1000 kB\nSwapFree: 500 kB\n", 9000, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    TestMachine machine(typical, utcenvironment());
    machine.replaced["/proc/meminfo"] = c.meminfo;
    Snapshot snapshot(machine);
    const facts::System info = readsystem(snapshot);
    EXPECT_EQ(info.virtualmaxkb, c.max) << c.meminfo;
    EXPECT_EQ(info.virtualavailablekb, c.available) << c.meminfo;
    EXPECT_EQ(info.virtualinusekb, c.inuse) << c.meminfo;
  }
}

// Each field of the machine's files, where they are as Debian writes them,
// as systemd does, damaged, and missing.
TEST(SystemInfo, FieldsFromEachSourceOrUnavailable) {
  const struct {
    std::string root;
    std::vector<std::string> lines;
  } cases[] = {
      {typical,
       {"System Manufacturer:       LENOVO", "System Model:              20KH006EGE",
        "BIOS Version:              LENOVO N23ET82W (1.57 ), 09/09/2022",
        "Boot Device:               /dev/nvme0n1p2", "System Locale:             de_DE.UTF-8",
        "Input Locale:              de", "Virtual Memory: Max Size:  9,898 MB",
        "Virtual Memory: Available: 5,120 MB", "Virtual Memory: In Use:    4,778 MB",
        "Page File Location(s):     /dev/nvme0n1p3\n                           /var/swap file",
        "Domain:                    example.lan",
        "Hyper-V Requirements:      VM Monitor Mode Extensions: Yes\n"
        "                           Virtualization Enabled In Firmware: Yes\n"
        "                           Second Level Address Translation: Yes\n"
        "                           Data Execution Prevention Available: Yes"}},
      // An empty /etc/os-release, and /usr/lib's.
      {fixtures + "/systemd",
       {"OS Name:                   Fedora Linux 41 (Server Edition)",
        "Boot Device:               /dev/mapper/root", "System Locale:             en_US.UTF-8",
        "Input Locale:              de-latin1", "Domain:                    corp.example",
        "Hyper-V Requirements:      A hypervisor has been detected. Features required for Hyper-V "
        "will not be displayed."}},
      // A maker of blanks is told, as empty: not the same as unreadable. A
      // host name file that reads empty is the kernel's unread, and without
      // the host name no domain can be told.
      {malformed,
       {"Host Name:                 unavailable", "Total Physical Memory:     unavailable",
        "System Boot Time:          unavailable", "System Manufacturer:       ",
        "System Model:              unavailable", "BIOS Version:              unavailable",
        "Boot Device:               unavailable", "System Locale:             unavailable",
        "Input Locale:              unavailable", "Virtual Memory: Max Size:  unavailable",
        "Virtual Memory: In Use:    unavailable", "Page File Location(s):     none",
        "Domain:                    unavailable", "Hyper-V Requirements:      unavailable"}},
      {fixtures + "/outofrange",
       {"Host Name:                 unavailable", "Total Physical Memory:     unavailable",
        "System Boot Time:          unavailable"}},
      {missing,
       {"Host Name:                 unavailable", "Total Physical Memory:     unavailable",
        "System Boot Time:          unavailable", "System Model:              unavailable",
        "Original Install Date:     unavailable",
        "Page File Location(s):     unavailable\nDomain:                    unavailable",
        "Domain:                    unavailable", "Network Card(s):           unavailable"}},
      // resolv.conf is there but cannot be read: its defaults do not stand.
      {fixtures + "/unreadable", {"Domain:                    unavailable"}},
  };
  for (const auto& c : cases) {
    const std::string text =
        printed(systemof(TestMachine(c.root, utcenvironment())), printsysteminfo);
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(contains(text, "\n" + line + "\n")) << c.root << ": " << line << "\n" << text;
    }
  }
}

// Only sysfs tells which links are cards: a link that it shows without a
// device is none, and without sysfs (a container may have none mounted)
// the count is unknown, not 0.
TEST(SystemInfo, NetworkCardsAreTheLinksWithADevice) {
  const std::vector<Link> links = {{1, Text("lo"), 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ""},
                                   {2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""},
                                   {3, Text("wlan0"), 1, IFF_UP, ""}};
  Link virtuallo = links[0];
  virtuallo.isvirtual = true;
  // Given global, link-local, IPv4: shown as Windows lists them, IPv4 first,
  // then link-local, then global.
  const std::vector<Address> addresses = {address(2, "2001:db8::5", 64), address(2, "fe80::5", 64),
                                          address(2, "192.168.1.5", 24),
                                          address(3, "10.0.0.9", 24)};
  const struct {
    std::string root;
    std::vector<Link> links;
    std::string line;
  } counts[] = {{typical, {links[0]}, "Network Card(s):           0 NIC(s) Installed."},
                {missing, links, "Network Card(s):           unavailable"},
                // Without sysfs, even links that need not be asked.
                {missing, {virtuallo}, "Network Card(s):           unavailable"},
                {malformed, links, "Network Card(s):           unavailable"}};
  for (const auto& c : counts) {
    facts::System info;
    info.cards = readcards(TestMachine(c.root), c.links, bothfamilies(addresses));
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, "\n" + c.line + "\nHyper-V")) << c.root << "\n" << text;
  }

  facts::System info;
  info.cards = readcards(TestMachine(typical), links, bothfamilies(addresses));
  const std::string text = printed(info, printsysteminfo);
  EXPECT_TRUE(contains(text,
                       "\nNetwork Card(s):           2 NIC(s) Installed.\n"
                       "                           [01]: e1000e\n"
                       "                                 Connection Name: eth0\n"
                       "                                 DHCP Enabled:    Yes\n"
                       "                                 DHCP Server:     192.168.1.1\n"
                       "                                 IP address(es)\n"
                       "                                 [01]: 192.168.1.5\n"
                       "                                 [02]: fe80::5\n"
                       "                                 [03]: 2001:db8::5\n"
                       "                           [02]: mt7601u, MT7601U Wireless Adapter\n"
                       "                                 Connection Name: wlan0\n"
                       "                                 Status:          Media disconnected\n"
                       "Hyper-V Requirements:"))
      << text;
}

// DHCP on a card as Windows writes it: enabled where its IPv4 address has
// a lifetime, with the server of its lease where a lease file tells it;
// not where each is permanent; unavailable where the addresses' source
// tells no flags, or no IPv4 at all.
TEST(SystemInfo, DhcpOfEachCard) {
  const Link eth0{2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""};
  const std::string under(33, ' ');
  const auto permanent = [](const char* text) { return address(2, text, 24, IFA_F_PERMANENT); };
  Addresses noflags = bothfamilies(std::vector<Address>{address(2, "192.168.1.5", 24)});
  noflags.ipv4flags = false;
  Addresses noipv4 = bothfamilies(std::vector<Address>{address(2, "fe80::5", 64)});
  noipv4.ipv4 = false;
  const struct {
    Addresses addresses;
    std::string lines;
  } cases[] = {
      {bothfamilies(std::vector<Address>{permanent("10.0.0.1"), address(2, "192.168.1.5", 24)}),
       "DHCP Enabled:    Yes\n" + under + "DHCP Server:     192.168.1.1\n" + under +
           "IP address(es)\n"},
      // A lifetime, but the lease file names another address.
      {bothfamilies(std::vector<Address>{address(2, "192.168.1.6", 24)}),
       "DHCP Enabled:    Yes\n" + under + "IP address(es)\n"},
      // Two addresses of a lifetime: the lease is the second's.
      {bothfamilies(
           std::vector<Address>{address(2, "10.0.0.1", 24), address(2, "192.168.1.5", 24)}),
       "DHCP Enabled:    Yes\n" + under + "DHCP Server:     192.168.1.1\n" + under +
           "IP address(es)\n"},
      {bothfamilies(std::vector<Address>{permanent("192.168.1.5"), permanent("10.0.0.1")}),
       "DHCP Enabled:    No\n" + under + "IP address(es)\n"},
      {bothfamilies(std::vector<Address>{address(2, "fe80::5", 64, IFA_F_PERMANENT)}),
       "DHCP Enabled:    No\n" + under + "IP address(es)\n"},
      // An IPv6 address's lifetime is no IPv4 lease.
      {bothfamilies(std::vector<Address>{permanent("192.168.1.5"), address(2, "2001:db8::5", 64)}),
       "DHCP Enabled:    No\n" + under + "IP address(es)\n"},
      {noflags, "DHCP Enabled:    unavailable\n" + under + "IP address(es)\n"},
      {noipv4, "DHCP Enabled:    unavailable\n" + under + "IP address(es)\n"},
  };
  for (const auto& c : cases) {
    facts::System info;
    info.cards = readcards(TestMachine(typical), {eth0}, c.addresses);
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, "Connection Name: eth0\n" + under + c.lines)) << text;
  }
}

// A fact of parts, where one part is there but cannot be read (refused, as
// under Landlock, or not to be looked at), is unknown as a whole: never the
// other parts alone. A part that is not there leaves the rest to stand.
TEST(SystemInfo, APartThatCannotBeReadLeavesTheFactUnknown) {
  const std::string dmi = "/sys/class/dmi/id/";
  const struct {
    const char* fault;  // refused, unknown or absent
    std::string path;
    const char* line;
  } bios[] = {
      {"", "", "BIOS Version:              LENOVO N23ET82W (1.57 ), 09/09/2022"},
      {"refused", dmi + "bios_vendor", "BIOS Version:              unavailable"},
      {"refused", dmi + "bios_version", "BIOS Version:              unavailable"},
      {"unknown", dmi + "bios_date", "BIOS Version:              unavailable"},
      {"absent", dmi + "bios_date", "BIOS Version:              LENOVO N23ET82W (1.57 )"},
  };
  const std::string net = "/sys/class/net/";
  const struct {
    const char* fault;
    std::string path;
    const char *eth0, *wlan0;
  } cards[] = {
      {"", "", "e1000e", "mt7601u, MT7601U Wireless Adapter"},
      {"refused", net + "wlan0/device/product", "e1000e", "unavailable"},
      {"unknown", net + "wlan0/device/product", "e1000e", "unavailable"},
      {"unknown", net + "wlan0/device/driver", "e1000e", "unavailable"},
      {"absent", net + "wlan0/device/product", "e1000e", "mt7601u"},
  };
  const auto faulty = [&](const char* fault, const std::string& path) {
    TestMachine machine(typical, utcenvironment());
    if (std::string(fault) == "refused") machine.refused.insert(path);
    if (std::string(fault) == "unknown") machine.unknown.insert(path);
    if (std::string(fault) == "absent") machine.absent.insert(path);
    return machine;
  };
  for (const auto& c : bios) {
    const std::string text = printed(systemof(faulty(c.fault, c.path)), printsysteminfo);
    EXPECT_TRUE(contains(text, std::string("\n") + c.line + "\n")) << c.fault << " " << c.path;
  }
  const std::vector<Link> links = {{1, Text("lo"), 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ""},
                                   {2, Text("eth0"), 1, IFF_UP | IFF_RUNNING, ""},
                                   {3, Text("wlan0"), 1, IFF_UP, ""}};
  for (const auto& c : cards) {
    const auto found = readcards(faulty(c.fault, c.path), links, bothfamilies(Known<Address>()));
    ASSERT_TRUE(found.has_value() && found->size() == 2) << c.fault << " " << c.path;
    facts::System info;
    info.cards = found;
    const std::string text = printed(info, printsysteminfo);
    const std::string under(27, ' ');
    EXPECT_TRUE(
        contains(text, "\n" + under + "[01]: " + c.eth0 + "\n" + under + "      Connection") &&
        contains(text, "\n" + under + "[02]: " + c.wlan0 + "\n"))
        << c.fault << " " << c.path << "\n"
        << text;
  }
}

// sysfs tells of a link only where its entry has the link's index and
// hardware address: another namespace's sysfs may hold an eth0 of its own.
// A virtual link has no device, and sysfs is not asked of it.
TEST(SystemInfo, NetworkCardsOnlyWhereSysfsIsTheLinks) {
  const std::string mac("\x52\x54\x00\xab\xcd\xef", 6);
  const Link lo{1, Text("lo"), 772, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, std::string(6, '\0')};
  const struct {
    Link eth0;
    const char* line;
  } cases[] = {
      {{2, Text("eth0"), 1, IFF_UP, mac}, "1 NIC(s) Installed."},
      {{2, Text("eth0"), 1, IFF_UP, std::string("\x02\x00\x00\x00\x00\x99", 6)}, "unavailable"},
      {{3, Text("eth0"), 1, IFF_UP, mac}, "unavailable"},
      {{2, Text("eth0"), 1, IFF_UP, mac, true}, "0 NIC(s) Installed."},
      {{7, Text("veth9"), 1, IFF_UP, mac, true}, "0 NIC(s) Installed."},
  };
  for (const auto& c : cases) {
    facts::System info;
    info.cards =
        readcards(TestMachine(typical), {lo, c.eth0}, bothfamilies(std::vector<Address>()));
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, std::string("\nNetwork Card(s):           ") + c.line + "\n"))
        << c.eth0.index << " " << c.eth0.isvirtual << "\n"
        << text;
  }
}

// Figures at the ends of their ranges: memory of 1 to 3 digits and of 7 or
// more, where the thousands separators start and stop; zone offsets of
// zero, under an hour, west and east of UTC, and unknown.
TEST(SystemInfo, MemoryFiguresAndZonesAtTheirEnds) {
  const struct {
    long long kb;
    const char* shown;
  } figures[] = {
      {0, "0 MB"},
      {1023, "0 MB"},
      {1024, "1 MB"},
      {999 * 1024LL, "999 MB"},
      {1000 * 1024LL, "1,000 MB"},
      {999999 * 1024LL, "999,999 MB"},
      {1000000 * 1024LL, "1,000,000 MB"},
      {1234567890 * 1024LL, "1,234,567,890 MB"},
  };
  for (const auto& f : figures) {
    facts::System info;
    info.memory.totalkb = f.kb;
    EXPECT_TRUE(contains(printed(info, printsysteminfo),
                         std::string("\nTotal Physical Memory:     ") + f.shown + "\n"))
        << f.kb;
  }
  const struct {
    std::optional<long> offset;
    const char *name, *shown;
  } zones[] = {
      {0, "Etc/UTC", "(UTC+00:00) Etc/UTC"},
      {-1800, "X/Y", "(UTC-00:30) X/Y"},
      {19800, "Asia/Kolkata", "(UTC+05:30) Asia/Kolkata"},
      {-36000, "Pacific/Honolulu", "(UTC-10:00) Pacific/Honolulu"},
      {50400, "Pacific/Kiritimati", "(UTC+14:00) Pacific/Kiritimati"},
      {3600, "CET", "(UTC+01:00) CET"},
      {std::nullopt, "Etc/UTC", "unavailable"},
  };
  for (const auto& z : zones) {
    facts::System info;
    info.utcoffset = z.offset;
    info.zonename = Text(z.name);
    EXPECT_TRUE(contains(printed(info, printsysteminfo),
                         std::string("\nTime Zone:                 ") + z.shown + "\n"))
        << z.shown;
  }
}

// Without a hypervisor, Windows' four lines of what the processor offers,
// each from its own flags; where /proc/cpuinfo cannot be read, none.
TEST(SystemInfo, HyperVRequirementsByTheProcessorsFlags) {
  const struct {
    const char* flags;
    std::optional<bool> cpuid;  // VMX or SVM; nothing without CPUID.
    const char *monitor, *firmware, *slat, *dep;
  } cases[] = {
      {"fpu vmx ept nx", true, "Yes", "Yes", "Yes", "Yes"},
      {"fpu svm npt", std::nullopt, "Yes", "Yes", "Yes", "No"},
      // Firmware that disabled VT-x leaves no vmx to the kernel, but the
      // processor has it.
      {"fpu nx", true, "Yes", "No", "No", "Yes"},
      {"fpu nx", std::nullopt, "No", "No", "No", "Yes"},
      {"vmxx svm2 ept2 nxe", false, "No", "No", "No", "No"},
  };
  for (const auto& c : cases) {
    TestMachine machine(typical, utcenvironment());
    machine.kernel.cpuidvirtualization = c.cpuid;
    machine.replaced["/proc/cpuinfo"] = std::string("processor\t: 0\nflags\t\t: ") + c.flags + "\n";
    const std::string text = printed(systemof(std::move(machine)), printsysteminfo);
    const std::string block =
        std::string("\nHyper-V Requirements:      VM Monitor Mode Extensions: ") + c.monitor +
        "\n" + std::string(27, ' ') + "Virtualization Enabled In Firmware: " + c.firmware + "\n" +
        std::string(27, ' ') + "Second Level Address Translation: " + c.slat + "\n" +
        std::string(27, ' ') + "Data Execution Prevention Available: " + c.dep + "\n";
    EXPECT_TRUE(contains(text, block)) << c.flags << "\n" << text;
  }
  TestMachine unread(typical, utcenvironment());
  unread.refused = {"/proc/cpuinfo"};
  EXPECT_TRUE(contains(printed(systemof(std::move(unread)), printsysteminfo),
                       "\nHyper-V Requirements:      unavailable\n"));
}

TEST(SystemInfo, HypervisorLines) {
  facts::System info;
  info.hyperv = facts::HyperV{true, Text("KVM")};
  EXPECT_TRUE(contains(
      printed(info, printsysteminfo),
      "\nHyper-V Requirements:      A hypervisor has been detected. Features required for Hyper-V "
      "will not be displayed.\n"
      "                           Hypervisor: KVM\n"));
}

}  // namespace
}  // namespace reports
