// /proc/swaps, with the kernel's escapes in its names.
#include "facts/swaps.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "facts/textparts.h"
#include "inverses.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<facts::Text> names = facts::decodeswaps(text);
  // One name at most a line after the heading, each a word's worth of
  // bytes, each written back by the kernel's escapes to itself.
  require(names.size() < lines(text));
  for (const facts::Text& name : names) {
    require(!name.empty() && name.bytes().size() <= size);
    require(facts::unescaped(escaped(name.bytes())) == name.bytes());
  }
  // The names, written back as the kernel writes the table, read back the
  // same.
  std::string written = "Filename Type Size Used Priority\n";
  for (const facts::Text& name : names) written += escaped(name.bytes()) + " file 0 0 -2\n";
  require(facts::decodeswaps(written) == names);
  return 0;
}
