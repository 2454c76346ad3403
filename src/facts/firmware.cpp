/*
 * Collects the DMI files one by one and joins them into the maker, model and BIOS texts. Reading
 * and decoding are split, with the raw file contents passed between them, so the decoder needs no
 * machine. A file that cannot be read stays nothing and does not stop the others.
 */
#include "facts/firmware.h"

#include "facts/files.h"

namespace facts {

Firmware decodefirmware(const DmiFiles& files) {
  const auto trimmed = [](const std::optional<std::string>& file) {
    return file ? std::optional<Text>(Text(std::string(trim(*file)))) : std::nullopt;
  };
  Firmware firmware;
  firmware.manufacturer = trimmed(files.sys_vendor);
  firmware.model = trimmed(files.product_name);
  // The BIOS text is nothing only when all three files are unreadable; readable but blank files
  // give an empty text instead.
  if (!files.bios_vendor && !files.bios_version && !files.bios_date) return firmware;
  const std::string vendor(trim(files.bios_vendor.value_or("")));
  // The outer trim removes the joining blank when vendor or version is missing. Vendor "V",
  // version "1.2" and date "D" give "V 1.2, D"; the date alone gives "D".
  std::string bios(trim(vendor + " " + std::string(trim(files.bios_version.value_or("")))));
  const std::string date(trim(files.bios_date.value_or("")));
  if (!date.empty()) bios += (bios.empty() ? "" : ", ") + date;
  firmware.bios = Text(bios);
  return firmware;
}

Firmware readfirmware(const Machine& machine) {
  DmiFiles files;
  // Each file name is paired with a pointer to its field, so the loop fills files in place.
  for (auto [name, text] : {std::pair{"sys_vendor", &files.sys_vendor},
                            {"product_name", &files.product_name},
                            {"bios_vendor", &files.bios_vendor},
                            {"bios_version", &files.bios_version},
                            {"bios_date", &files.bios_date}}) {
    *text = readtext(machine, std::string("/sys/class/dmi/id/") + name);
  }
  return decodefirmware(files);
}

}  // namespace facts
