// os-release.
#include "facts/osrelease.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The name is PRETTY_NAME's, not NAME's, and a line's bytes.
  const facts::Text name = facts::decodeosrelease(text);
  if (!name.empty()) {
    require(within(text, name.bytes()) && name.bytes().find('\n') == std::string::npos);
    require(text.compare(0, 12, "PRETTY_NAME=") == 0 || within(text, "\nPRETTY_NAME="));
  }
  // The name, written back in quotes, reads back the same.
  require(facts::decodeosrelease("NAME=x\nPRETTY_NAME=\"" + name.bytes() + "\"\n") == name);
  return 0;
}
