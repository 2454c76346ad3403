// /proc/cpuinfo.
#include "facts/cpuinfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const facts::Processors processors =
      facts::decodecpuinfo(std::string_view(reinterpret_cast<const char*>(data), size));
  facts::hasflag(processors, "vmx");
  return 0;
}
