// /proc/self/mountinfo, for the root's device.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/mounts.h"
#include "facts/textparts.h"
#include "inverses.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const facts::Text device = facts::decodebootdevice(text).value_or(facts::Text());
  // A device only from a line that mounts something on "/", and no longer
  // than the input.
  require(device.empty() || (within(text, "/") && device.bytes().size() <= size));
  require(facts::unescaped(escaped(device.bytes())) == device.bytes());
  // The device, written back as the kernel writes a line, reads back the
  // same.
  if (!device.empty()) {
    const std::string written = "1 0 0:1 / / rw - ext4 " + escaped(device.bytes()) + " rw\n";
    require(facts::decodebootdevice(written) == device);
  }
  return 0;
}
