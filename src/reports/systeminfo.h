// The machine at a glance, as the Windows systeminfo tool shows it.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "facts/cpuinfo.h"
#include "facts/firmware.h"
#include "facts/meminfo.h"
#include "reports/networkcards.h"

namespace reports {

struct SystemInfo {
  std::string hostname;
  std::string osname;
  std::string osversion;
  std::optional<std::time_t> installdate, boottime;
  facts::Firmware firmware;
  std::string machine;
  facts::Processors processors;
  std::string bootdevice;
  std::string systemlocale, inputlocale;
  std::string timezone;  // The zone's name, such as Europe/Berlin.
  facts::Memory memory;
  std::optional<std::vector<std::string>> swaps;  // Nothing when unknown.
  std::string domain;
  std::vector<NetworkCard> cards;
  std::string hypervisor;  // Its name, where the processor or Xen tells it.
};

// Gathers what the files under root tell: all but the machine type, the
// network cards and the hypervisor's name, which only the live system can.
SystemInfo readsysteminfo(const std::string& root);

void printsysteminfo(const SystemInfo& info, std::ostream& out);

}  // namespace reports
