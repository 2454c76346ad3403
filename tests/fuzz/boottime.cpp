// The btime line of /proc/stat.
#include "facts/boottime.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto boottime =
      facts::decodeboottime(std::string_view(reinterpret_cast<const char*>(data), size));
  // An empty result passes, since the input may hold no usable line; a decoded time must be above
  // zero.
  if (boottime && *boottime <= 0) __builtin_trap();
  return 0;
}
