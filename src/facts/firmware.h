// The machine's maker, model and BIOS, from the firmware's DMI table as
// sysfs shows it. Many virtual machines have no such table.
#pragma once

#include <string>

namespace facts {

struct Firmware {
  std::string manufacturer, model;
  std::string bios;  // "Vendor Version, date"
};

Firmware readfirmware(const std::string& root);

}  // namespace facts
