// /proc/cpuinfo.
#include "facts/cpuinfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const facts::Processors processors = facts::decodecpuinfo(text);
  // One processor at most a line; the count the lines' where there are
  // any; each line a model's name as the file has it, or the x86 or Arm form of a
  // processor's fields; the flags a line's, between blanks.
  const long count = processors.count.value_or(0);
  require(count > 0 || !processors.count);
  require(static_cast<size_t>(count) <= lines(text));
  require(processors.models.empty() || count == static_cast<long>(processors.models.size()));
  for (const facts::Text& line : processors.models) {
    const std::string& model = line.bytes();
    const bool made = model.rfind("Intel64 Family ", 0) == 0 ||
                      model.rfind("AMD64 Family ", 0) == 0 || model.rfind("ARMv", 0) == 0;
    require(!model.empty() && (made || within(text, model)) &&
            model.find('\n') == std::string::npos);
  }
  const std::string& flags = processors.flags;
  require(flags.empty() || (flags.size() >= 2 && flags.front() == ' ' && flags.back() == ' ' &&
                            within(text, std::string_view(flags).substr(1, flags.size() - 2))));
  return 0;
}
