// os-release.
#include "facts/osrelease.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  facts::decodeosrelease(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
