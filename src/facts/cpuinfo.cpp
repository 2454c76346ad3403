#include "facts/cpuinfo.h"

#include "facts/files.h"

namespace facts {

namespace {

// What /proc/cpuinfo tells of one logical processor.
struct Logical {
  std::string_view vendor, family, model, stepping, mhz, name, package;
};

// A processor as the Windows tool names it: on x86 its architecture,
// family, model and stepping in decimal, its vendor and its speed, as
// "Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz"; elsewhere
// its model name; "" where it tells neither.
std::string described(const Logical& logical) {
  const auto family = number(logical.family), model = number(logical.model),
             stepping = number(logical.stepping);
  if (logical.vendor.empty() || !family || !model || !stepping) return std::string(logical.name);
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

bool hasflag(const Processors& processors, const std::string& flag) {
  return processors.flags.find(" " + flag + " ") != std::string::npos;
}

}  // namespace facts
