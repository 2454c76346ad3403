// TZ as the C library reads it, against the fixture's zone database.
#include "facts/timezone.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A variable of the environment ends at its first NUL.
  const std::string tz(reinterpret_cast<const char*>(data), size);
  facts::timezonename(FIXTURES "/zones/link", tz.c_str(), nullptr);
  return 0;
}
