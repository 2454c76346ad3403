// The machine's maker, model and BIOS, from the firmware's DMI table as
// sysfs shows it. Many virtual machines have no such table.
#pragma once

#include <optional>
#include <string>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// The BIOS's vendor, version and date, each trimmed, "" where its file is
// absent or blank.
struct Bios {
  Text vendor, version, date;
};

// Each nothing where its files cannot be read, as on a machine without a
// DMI table.
struct Firmware {
  std::optional<Text> manufacturer, model;
  std::optional<Bios> bios;
};

// The files of /sys/class/dmi/id that name them, as read.
struct DmiFiles {
  std::optional<std::string> sys_vendor, product_name, bios_vendor, bios_version, bios_date;
};

Firmware decodefirmware(const DmiFiles& files);

Firmware readfirmware(const Machine& machine);

}  // namespace facts
