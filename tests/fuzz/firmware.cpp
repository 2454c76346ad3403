// The DMI files, given as one input split at NUL bytes.
#include "facts/firmware.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "facts/textparts.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  facts::DmiFiles files;
  for (std::optional<std::string>* file :
       {&files.sys_vendor, &files.product_name, &files.bios_vendor, &files.bios_version,
        &files.bios_date}) {
    // With no NUL left, find gives npos and the minimum takes all that remains: "ab\0c" fills the
    // first two files with "ab" and "c", and the other three are set but empty.
    const size_t end = std::min(bytes.find('\0'), bytes.size());
    *file = std::string(bytes.substr(0, end));
    // Skips the NUL too, held to the size because remove_prefix past the end is undefined.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  // Each field from its own file, trimmed.
  const facts::Firmware firmware = facts::decodefirmware(files);
  // Every file was set above, if only to an empty string, so no field may be absent.
  require(firmware.manufacturer && firmware.model && firmware.bios);
  require(within(*files.sys_vendor, firmware.manufacturer->bytes()));
  require(within(*files.product_name, firmware.model->bytes()));
  const facts::Bios& bios = *firmware.bios;
  // The BIOS fields must equal the whole trimmed file, not just occur in it.
  require(bios.vendor.bytes() == facts::trim(*files.bios_vendor));
  require(bios.version.bytes() == facts::trim(*files.bios_version));
  require(bios.date.bytes() == facts::trim(*files.bios_date));
  return 0;
}
