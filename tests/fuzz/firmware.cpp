// The DMI files, given as one input split at NUL bytes.
#include "facts/firmware.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  facts::DmiFiles files;
  for (std::string* file : {&files.sys_vendor, &files.product_name, &files.bios_vendor,
                            &files.bios_version, &files.bios_date}) {
    const size_t end = std::min(bytes.find('\0'), bytes.size());
    *file = std::string(bytes.substr(0, end));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  facts::decodefirmware(files);
  return 0;
}
