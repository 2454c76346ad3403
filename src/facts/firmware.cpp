#include "facts/firmware.h"

#include "facts/files.h"

namespace facts {

Firmware decodefirmware(const DmiFiles& files) {
  Firmware firmware;
  firmware.manufacturer = Text(std::string(trim(files.sys_vendor)));
  firmware.model = Text(std::string(trim(files.product_name)));
  const std::string vendor(trim(files.bios_vendor));
  std::string bios(trim(vendor + " " + std::string(trim(files.bios_version))));
  const std::string date(trim(files.bios_date));
  if (!date.empty()) bios += (bios.empty() ? "" : ", ") + date;
  firmware.bios = Text(bios);
  return firmware;
}

Firmware readfirmware(const std::string& root) {
  DmiFiles files;
  for (auto [name, text] : {std::pair{"sys_vendor", &files.sys_vendor},
                            {"product_name", &files.product_name},
                            {"bios_vendor", &files.bios_vendor},
                            {"bios_version", &files.bios_version},
                            {"bios_date", &files.bios_date}}) {
    *text = readtext(root, std::string("/sys/class/dmi/id/") + name).value_or("");
  }
  return decodefirmware(files);
}

}  // namespace facts
