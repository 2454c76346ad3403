/*
 * Reads the maker, model and BIOS files that sysfs shows and turns them into trimmed text. Reading
 * and decoding are apart: decoding sees only which files gave text, so the reader afterwards
 * withdraws the BIOS if one of its files exists but could not be read.
 */
#include "facts/firmware.h"

#include <tuple>

#include "facts/files.h"
#include "facts/machine.h"
#include "facts/textparts.h"

namespace facts {

Firmware decodefirmware(const DmiFiles& files) {
  const auto trimmed = [](const std::optional<std::string>& file) {
    return file ? std::optional<Text>(Text(std::string(trim(*file)))) : std::nullopt;
  };
  Firmware firmware;
  firmware.manufacturer = trimmed(files.sys_vendor);
  firmware.model = trimmed(files.product_name);
  // One BIOS file is enough for a line, with "" for the missing parts; with none of the three
  // there is no line at all.
  if (!files.bios_vendor && !files.bios_version && !files.bios_date) return firmware;
  const auto part = [](const std::optional<std::string>& file) {
    return Text(std::string(trim(file.value_or(""))));
  };
  firmware.bios = Bios{part(files.bios_vendor), part(files.bios_version), part(files.bios_date)};
  return firmware;
}

Firmware readfirmware(const Machine& machine) {
  const std::string folder = "/sys/class/dmi/id/";
  DmiFiles files;
  bool biosunread = false;
  for (auto [name, text, bios] : {std::tuple{"sys_vendor", &files.sys_vendor, false},
                                  {"product_name", &files.product_name, false},
                                  {"bios_vendor", &files.bios_vendor, true},
                                  {"bios_version", &files.bios_version, true},
                                  {"bios_date", &files.bios_date, true}}) {
    *text = readtext(machine, folder + name);
    // A part of the BIOS's line that is there but cannot be read leaves the
    // line unknown, not shorter.
    if (bios && !*text && machine.kind(folder + name) != FileKind::absent) biosunread = true;
  }
  Firmware firmware = decodefirmware(files);
  // Were only bios_date unreadable, decoding would have given a vendor and version with a blank
  // date, just as if the file were absent.
  if (biosunread) firmware.bios = std::nullopt;
  return firmware;
}

}  // namespace facts
