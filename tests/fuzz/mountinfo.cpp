// /proc/self/mountinfo, for the root's device.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/mounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  facts::decodebootdevice(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
