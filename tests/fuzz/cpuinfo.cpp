// /proc/cpuinfo, and the kernel's lists of processors.
#include "facts/cpuinfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/textparts.h"
#include "property.h"
#include "reports/processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const facts::Processors processors = facts::decodecpuinfo(text);
  // One processor at most a line; the count the processors' where there
  // are any; each one's words the file's, and its line one line; the flags
  // a line's, between blanks.
  const long count = processors.count.value_or(0);
  require(count > 0 || !processors.count);
  require(static_cast<size_t>(count) <= lines(text));
  require(processors.models.empty() || count == static_cast<long>(processors.models.size()));
  using Kind = facts::Processor::Kind;
  for (const facts::Processor& model : processors.models) {
    const std::string& words = model.kind == Kind::x86   ? model.vendor
                               : model.kind == Kind::arm ? model.maker
                                                         : model.name;
    require(!words.empty() && (model.makernamed || within(text, words)));
    require(model.kind != Kind::arm || !model.part.empty());
    const std::string line = reports::processorline(model);
    require(!line.empty() && line.find('\n') == std::string::npos);
  }
  const std::string& flags = processors.flags;
  require(flags.empty() || (flags.size() >= 2 && flags.front() == ' ' && flags.back() == ' ' &&
                            within(text, std::string_view(flags).substr(1, flags.size() - 2))));
  // The same bytes as a list of processors: a list's count is its first
  // range's and the rest's, each of which counts one at least.
  if (const auto count = facts::decodecpulist(text)) {
    const std::string_view list = facts::trim(text);
    const size_t comma = list.find(',');
    require(*count >= 1);
    if (comma != std::string_view::npos) {
      const auto first = facts::decodecpulist(list.substr(0, comma));
      const auto rest = facts::decodecpulist(list.substr(comma + 1));
      require(first && rest && *first + *rest == *count);
    }
  }
  return 0;
}
