// The machine's maker, model and BIOS, from the firmware's DMI table as
// sysfs shows it. Many virtual machines have no such table.
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

struct Firmware {
  Text manufacturer, model;
  Text bios;  // "Vendor Version, date"
};

// The files of /sys/class/dmi/id that name them, as read.
struct DmiFiles {
  std::string sys_vendor, product_name, bios_vendor, bios_version, bios_date;
};

Firmware decodefirmware(const DmiFiles& files);

Firmware readfirmware(const std::string& root);

}  // namespace facts
