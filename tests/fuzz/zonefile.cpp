// A zone file's local time types: any bytes survive, and every type the
// decoder gives is one that the bytes hold, its abbreviation among them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/timezone.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto types = facts::decodezonetypes(file);
  // Each type takes six bytes of the file, in one of its two blocks.
  require(types.size() * 6 <= size);
  for (const facts::ZoneType& type : types) {
    require(within(file, type.abbreviation.bytes()));
    require(type.abbreviation.bytes().find('\0') == std::string::npos);
  }
  return 0;
}
