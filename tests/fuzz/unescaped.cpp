// The kernel's octal escapes, as in /proc/swaps and mountinfo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "facts/textparts.h"
#include "inverses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  // Each escape of four characters becomes one byte; nothing grows.
  if (facts::unescaped(path).size() > path.size()) __builtin_trap();
  // What the kernel escapes reads back as it was.
  if (facts::unescaped(escaped(path)) != path) __builtin_trap();
  return 0;
}
