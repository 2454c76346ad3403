// The machine at a glance, as the Windows systeminfo tool shows it.
#pragma once

#include <sys/utsname.h>

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "facts/cpuinfo.h"
#include "facts/environment.h"
#include "facts/firmware.h"
#include "facts/meminfo.h"
#include "facts/text.h"
#include "reports/networkcards.h"

namespace reports {

struct SystemInfo {
  // Every text that the machine tells is a facts::Text, which only
  // visible() puts into words.
  facts::Text hostname;
  facts::Text osname;
  facts::Text osversion;
  std::optional<std::tm> installdate, boottime;  // In local time.
  facts::Firmware firmware;
  facts::Text machine;
  facts::Processors processors;
  facts::Text bootdevice;
  facts::Text systemlocale, inputlocale;
  facts::Text timezone;  // The zone's name, such as Europe/Berlin.
  // The zone: its offset east of UTC in seconds, nothing when unknown, and
  // the C library's abbreviation for it.
  std::optional<long> utcoffset;
  facts::Text zoneabbreviation;
  facts::Memory memory;
  std::optional<std::vector<facts::Text>> swaps;  // Nothing when unknown.
  std::optional<facts::Text> domain;              // Nothing when unknown.
  std::optional<std::vector<NetworkCard>> cards;  // Nothing when unknown.
  facts::Text hypervisor;                         // Its name, where the processor or Xen tells it.
};

// Gathers what the files under root and the environment tell: all but the
// machine type, the network cards and the hypervisor's name, which only the
// live system can.
SystemInfo readsysteminfo(const std::string& root, const facts::Environment& environment);

// Adds what uname(2) tells: the machine type, and the host name and the
// kernel's version where /proc gave none, as in a container without it.
void addkernelnames(SystemInfo& info, const utsname& names);

void printsysteminfo(const SystemInfo& info, std::ostream& out);

}  // namespace reports
