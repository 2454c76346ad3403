#include "facts/firmware.h"

#include "facts/files.h"

namespace facts {

namespace {

std::string dmi(const std::string& root, const std::string& name) {
  const auto text = readtext(root, "/sys/class/dmi/id/" + name);
  return text ? trim(*text) : "";
}

}  // namespace

Firmware readfirmware(const std::string& root) {
  Firmware firmware;
  firmware.manufacturer = dmi(root, "sys_vendor");
  firmware.model = dmi(root, "product_name");
  firmware.bios = trim(dmi(root, "bios_vendor") + " " + dmi(root, "bios_version"));
  const std::string date = dmi(root, "bios_date");
  if (!date.empty()) firmware.bios += (firmware.bios.empty() ? "" : ", ") + date;
  return firmware;
}

}  // namespace facts
