#include "facts/cpuinfo.h"

#include <set>

#include "facts/files.h"
#include "facts/machine.h"

namespace facts {

namespace {

// What /proc/cpuinfo tells of one logical processor.
struct Logical {
  std::string_view vendor, family, model, stepping, mhz, name, package;
  // An Arm processor's identity, where it has no model name.
  std::string_view implementer, architecture, part, revision;
};

// The makers that Arm's implementer codes name.
const struct {
  unsigned long long code;
  const char* name;
} implementers[] = {{0x41, "ARM"},     {0x42, "Broadcom"},  {0x43, "Cavium"},
                    {0x46, "Fujitsu"}, {0x48, "HiSilicon"}, {0x4e, "NVIDIA"},
                    {0x50, "APM"},     {0x51, "Qualcomm"},  {0x53, "Samsung"},
                    {0x61, "Apple"},   {0x6d, "Microsoft"}, {0xc0, "Ampere"}};

// An Arm processor as the Windows tool names one: "ARMv8 (64-bit) Family 8
// Model D0C Revision 1 ARM"; "" where it tells no part.
std::string armdescribed(const Logical& logical) {
  const auto implementer =
      number(logical.implementer.substr(0, 2) == "0x" ? logical.implementer.substr(2)
                                                      : logical.implementer,
             16);
  const std::string_view part =
      logical.part.substr(0, 2) == "0x" ? logical.part.substr(2) : logical.part;
  if (!implementer || !number(part, 16)) return "";
  const auto architecture = number(logical.architecture);
  const std::string family = architecture ? std::to_string(*architecture) : "8";
  std::string model(part);
  for (char& c : model) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  std::string text = "ARMv" + family + " (64-bit) Family " + family + " Model " + model;
  if (const auto revision = number(logical.revision)) {
    text += " Revision " + std::to_string(*revision);
  }
  std::string maker = "Implementer " + std::string(logical.implementer);
  for (const auto& known : implementers) {
    if (known.code == *implementer) maker = known.name;
  }
  return text + " " + maker;
}

// A processor as the Windows tool names it: on x86 its architecture,
// family, model and stepping in decimal, its vendor and its speed, as
// "Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz"; elsewhere
// its model name, or an Arm one's identity; "" where it tells none.
std::string described(const Logical& logical) {
  const auto family = number(logical.family), model = number(logical.model),
             stepping = number(logical.stepping);
  if (logical.vendor.empty() || !family || !model || !stepping) {
    return logical.name.empty() ? armdescribed(logical) : std::string(logical.name);
  }
  std::string text = logical.vendor == "GenuineIntel" ? "Intel64" : "AMD64";
  text += " Family " + std::to_string(*family) + " Model " + std::to_string(*model) + " Stepping " +
          std::to_string(*stepping) + " " + std::string(logical.vendor);
  // The speed's whole megahertz, rounded.
  const std::string_view mhz = logical.mhz.substr(0, logical.mhz.find('.'));
  if (const auto whole = number(mhz)) {
    const bool up = logical.mhz.size() > mhz.size() + 1 && logical.mhz[mhz.size() + 1] >= '5';
    text += " ~" + std::to_string(*whole + (up ? 1 : 0)) + " Mhz";
  }
  return text;
}

}  // namespace

Processors decodecpuinfo(std::string_view text) {
  Processors processors;
  std::vector<Logical> logicals;
  for (const std::string_view line : splitlines(text)) {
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
  // A line for each physical package, as its first processor describes it;
  // where the packages cannot be told apart, each description once, so
  // that the count is never one that its list contradicts.
  bool packaged = !logicals.empty();
  for (const Logical& logical : logicals) packaged = packaged && !logical.package.empty();
  std::vector<std::string_view> packages;
  for (const Logical& logical : logicals) {
    bool known = false;
    if (packaged) {
      for (const std::string_view package : packages) known = known || package == logical.package;
      if (!known) packages.push_back(logical.package);
    }
    const std::string line = described(logical);
    if (line.empty()) continue;
    if (!packaged) {
      for (const Text& model : processors.models) known = known || model.bytes() == line;
    }
    if (!known) processors.models.emplace_back(line);
  }
  // Without a line to show, the packages where they can be told apart,
  // else the logical processors, as before there were packages to count.
  const size_t count = !processors.models.empty() ? processors.models.size()
                       : packaged                 ? packages.size()
                                                  : logicals.size();
  if (count > 0) processors.count = static_cast<long>(count);
  return processors;
}

std::optional<Processors> readcpuinfo(const Machine& machine) {
  const auto text = readtext(machine, "/proc/cpuinfo");
  if (!text) return std::nullopt;
  return decodecpuinfo(*text);
}

std::optional<long> sysfspackages(const Machine& machine) {
  const std::string folder = "/sys/devices/system/cpu";
  const auto names = machine.names(folder);
  if (!names) return std::nullopt;
  std::set<std::string> packages;
  for (const std::string& name : *names) {
    if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 || !number(name.substr(3))) continue;
    const auto package = readtext(machine, folder + "/" + name + "/topology/physical_package_id");
    if (!package) return std::nullopt;
    packages.insert(std::string(trim(*package)));
  }
  if (packages.empty()) return std::nullopt;
  return static_cast<long>(packages.size());
}

bool hasflag(const Processors& processors, const std::string& flag) {
  return processors.flags.find(" " + flag + " ") != std::string::npos;
}

}  // namespace facts
