/*
 * Condenses the "key : value" lines of /proc/cpuinfo, which repeat for each processor, into one
 * summary: processors are counted, models gathered without repeats, and flags taken once. The flag
 * test relies on the blanks that the decoder puts around the flags.
 */
#include "facts/cpuinfo.h"

#include "facts/files.h"

namespace facts {

Processors decodecpuinfo(std::string_view text) {
  Processors processors;
  for (const std::string_view line : splitlines(text)) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    // The count stays nothing, not zero, until a first processor line is met.
    if (key == "processor") processors.count = processors.count.value_or(0) + 1;
    if (key == "flags" && processors.flags.empty()) {
      processors.flags = " " + std::string(value) + " ";
    }
    if (key == "model name" && !value.empty()) {
      bool known = false;
      for (const Text& model : processors.models) known = known || model.bytes() == value;
      if (!known) processors.models.emplace_back(std::string(value));
    }
  }
  return processors;
}

std::optional<Processors> readcpuinfo(const Machine& machine) {
  const auto text = readtext(machine, "/proc/cpuinfo");
  if (!text) return std::nullopt;
  return decodecpuinfo(*text);
}

bool hasflag(const Processors& processors, const std::string& flag) {
  // The blanks on both sides make this a whole-word search: "avx" is not found in " avx2 sse ".
  return processors.flags.find(" " + flag + " ") != std::string::npos;
}

}  // namespace facts
