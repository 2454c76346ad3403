#include "facts/cpuinfo.h"

#include <algorithm>

#include "facts/files.h"
#include "facts/machine.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// What /proc/cpuinfo tells of one logical processor.
struct Logical {
  std::string_view vendor, family, model, stepping, mhz, name, package;
  // An Arm processor's identity, where it has no model name.
  std::string_view implementer, architecture, part, revision;
};

// The makers that Arm's implementer codes name, as Arm numbers them.
const struct {
  unsigned long long code;
  const char* name;
} implementers[] = {{0x41, "ARM"},     {0x42, "Broadcom"},  {0x43, "Cavium"},
                    {0x46, "Fujitsu"}, {0x48, "HiSilicon"}, {0x4e, "NVIDIA"},
                    {0x50, "APM"},     {0x51, "Qualcomm"},  {0x53, "Samsung"},
                    {0x61, "Apple"},   {0x6d, "Microsoft"}, {0xc0, "Ampere"}};

// The part of a number told in hex, with or without its "0x".
std::string_view hexdigitsof(std::string_view text) {
  return text.substr(0, 2) == "0x" ? text.substr(2) : text;
}

// The speed's whole megahertz, rounded by its first decimal.
std::optional<unsigned long long> wholemhz(std::string_view mhz) {
  const std::string_view whole = mhz.substr(0, mhz.find('.'));
  const auto value = number(whole);
  if (!value) return std::nullopt;
  const bool up = mhz.size() > whole.size() + 1 && mhz[whole.size() + 1] >= '5';
  return *value + (up ? 1 : 0);
}

// What the logical processor tells whole; nothing where it tells none.
std::optional<Processor> processorof(const Logical& logical) {
  Processor processor;
  const auto family = number(logical.family), model = number(logical.model),
             stepping = number(logical.stepping);
  if (!logical.vendor.empty() && family && model && stepping) {
    processor.kind = Processor::Kind::x86;
    processor.vendor = logical.vendor;
    processor.family = *family;
    processor.model = *model;
    processor.stepping = *stepping;
    processor.mhz = wholemhz(logical.mhz);
    return processor;
  }
  if (!logical.name.empty()) {
    processor.name = logical.name;
    return processor;
  }
  const auto implementer = number(hexdigitsof(logical.implementer), 16);
  const std::string_view part = hexdigitsof(logical.part);
  if (!implementer || !number(part, 16)) return std::nullopt;
  processor.kind = Processor::Kind::arm;
  processor.architecture = number(logical.architecture).value_or(8);
  for (const char c : part) {
    processor.part += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  }
  processor.revision = number(logical.revision);
  processor.maker = logical.implementer;
  for (const auto& known : implementers) {
    if (known.code != *implementer) continue;
    processor.maker = known.name;
    processor.makernamed = true;
  }
  return processor;
}

}  // namespace

Processors decodecpuinfo(std::string_view text) {
  Processors processors;
  std::vector<Logical> logicals;
  while (!text.empty()) {
    const std::string_view line = nextline(&text);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (key == "processor") logicals.emplace_back();
    if (key == "flags" && processors.flags.empty()) {
      processors.flags = " " + std::string(value) + " ";
    }
    if (logicals.empty()) continue;
    Logical& logical = logicals.back();
    if (key == "vendor_id") logical.vendor = value;
    if (key == "cpu family") logical.family = value;
    if (key == "model") logical.model = value;
    if (key == "stepping") logical.stepping = value;
    if (key == "cpu MHz") logical.mhz = value;
    if (key == "model name") logical.name = value;
    if (key == "physical id") logical.package = value;
    if (key == "CPU implementer") logical.implementer = value;
    if (key == "CPU architecture") logical.architecture = value;
    if (key == "CPU part") logical.part = value;
    if (key == "CPU revision") logical.revision = value;
  }
  // Each physical package, as its first processor tells itself; where the
  // packages cannot be told apart, each distinct processor once, so that
  // the count is never one that its list contradicts.
  bool packaged = !logicals.empty();
  for (const Logical& logical : logicals) packaged = packaged && !logical.package.empty();
  std::vector<std::string_view> packages;
  for (const Logical& logical : logicals) {
    bool known = false;
    if (packaged) {
      for (const std::string_view package : packages) known = known || package == logical.package;
      if (!known) packages.push_back(logical.package);
    }
    const std::optional<Processor> processor = processorof(logical);
    if (!processor) continue;
    if (!packaged) {
      for (const Processor& model : processors.models) known = known || model == *processor;
    }
    if (!known) processors.models.push_back(*processor);
  }
  // Where no processor tells itself, the packages where they can be told
  // apart; never the logical processors, which are no count of packages.
  const size_t count = !processors.models.empty() ? processors.models.size()
                       : packaged                 ? packages.size()
                                                  : 0;
  if (count > 0) processors.count = static_cast<long>(count);
  return processors;
}

std::optional<unsigned long long> decodecpulist(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  unsigned long long count = 0;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t dash = range.find('-');
    const auto first = number(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(range.substr(dash + 1));
    unsigned long long size = 0;
    if (!first || !last || *last < *first || __builtin_add_overflow(*last - *first, 1ull, &size) ||
        __builtin_add_overflow(count, size, &count)) {
      return std::nullopt;
    }
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;
  }
  return count;
}

namespace {

// Room for the first processor's record: some 1.5 KiB, its flags and all.
constexpr size_t headroom = 4096;

// The record of the first processor, to the blank line that ends it;
// nothing where the text ends first.
std::optional<std::string_view> firstrecord(std::string_view text) {
  const size_t end = text.find("\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  return text.substr(0, end + 1);
}

// The record's value of the key, "" where it has none.
std::string_view valueof(std::string_view record, std::string_view key) {
  while (!record.empty()) {
    const std::string_view line = nextline(&record);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && trim(line.substr(0, colon)) == key) {
      return trim(line.substr(colon + 1));
    }
  }
  return {};
}

}  // namespace

std::optional<Processors> readcpuinfo(const Machine& machine) {
  // The kernel writes each processor's record anew at each read: on a
  // machine of many, the whole file costs more than the rest of the report.
  std::string head;
  const bool read = machine.readhead("/proc/cpuinfo", headroom,
                                     [&head](std::string_view piece) { head.append(piece); });
  // A head shorter than its room is the whole file.
  if (read && !head.empty() && head.size() < headroom) return decodecpuinfo(head);
  if (read) {
    if (const auto record = firstrecord(head)) {
      const auto siblings = number(valueof(*record, "siblings"));
      const auto online = firstline(machine, "/sys/devices/system/cpu/online");
      if (siblings && !valueof(*record, "physical id").empty() && online &&
          decodecpulist(*online) == siblings) {
        return decodecpuinfo(*record);
      }
    }
  }
  const auto text = readtext(machine, "/proc/cpuinfo");
  if (!text) return std::nullopt;
  return decodecpuinfo(*text);
}

std::optional<long> readpackagecount(const Machine& machine) {
  const std::string at = "/sys/devices/system/cpu/";
  const auto names = machine.names("/sys/devices/system/cpu");
  if (!names) return std::nullopt;
  std::vector<std::string> packages;
  for (const std::string& name : *names) {
    if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 || !number(name.substr(3))) continue;
    const auto id = firstline(machine, at + name + "/topology/physical_package_id");
    if (!id) {
      // An offline processor has no topology to tell.
      const auto online = firstline(machine, at + name + "/online");
      if (online && *online == "0") continue;
      return std::nullopt;
    }
    if (std::find(packages.begin(), packages.end(), *id) == packages.end()) packages.push_back(*id);
  }
  if (packages.empty()) return std::nullopt;
  return static_cast<long>(packages.size());
}

bool operator==(const Processor& a, const Processor& b) {
  return a.kind == b.kind && a.vendor == b.vendor && a.family == b.family && a.model == b.model &&
         a.stepping == b.stepping && a.mhz == b.mhz && a.name == b.name &&
         a.architecture == b.architecture && a.part == b.part && a.revision == b.revision &&
         a.maker == b.maker && a.makernamed == b.makernamed;
}

bool hasflag(const Processors& processors, const std::string& flag) {
  // The blanks on both sides make this a whole-word search: "avx" is not found in " avx2 sse ".
  return processors.flags.find(" " + flag + " ") != std::string::npos;
}

}  // namespace facts
