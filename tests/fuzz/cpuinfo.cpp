// /proc/cpuinfo.
#include "facts/cpuinfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const facts::Processors processors = facts::decodecpuinfo(text);
  // One processor at most a line; each model once, and a line's bytes; the
  // flags a line's, between blanks.
  const long count = processors.count.value_or(0);
  require(count > 0 || !processors.count);
  require(static_cast<size_t>(count) <= lines(text));
  for (size_t i = 0; i < processors.models.size(); ++i) {
    const std::string& model = processors.models[i].bytes();
    require(!model.empty() && within(text, model) && model.find('\n') == std::string::npos);
    for (size_t j = 0; j < i; ++j) require(processors.models[j] != processors.models[i]);
  }
  // What it found, written back as the kernel writes the file, reads back
  // the same.
  std::string written;
  for (long i = 0; i < count; ++i) written += "processor\t: " + std::to_string(i) + "\n";
  for (const facts::Text& model : processors.models)
    written += "model name\t: " + model.bytes() + "\n";
  const facts::Processors again =
      facts::decodecpuinfo(written + "flags\t:" + processors.flags + "\n");
  require(again.count == processors.count && again.models == processors.models);
  const std::string& flags = processors.flags;
  require(flags.empty() || (flags.size() >= 2 && flags.front() == ' ' && flags.back() == ' ' &&
                            within(text, std::string_view(flags).substr(1, flags.size() - 2))));
  return 0;
}
