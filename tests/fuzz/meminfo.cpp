// /proc/meminfo.
#include "facts/meminfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const facts::Memory memory =
      facts::decodememinfo(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& count :
       {memory.totalkb, memory.availablekb, memory.swaptotalkb, memory.swapfreekb}) {
    // A count may be absent, which passes, and zero is allowed, as on a machine without swap; only
    // a negative number stops the run.
    if (count && *count < 0) __builtin_trap();
  }
  return 0;
}
