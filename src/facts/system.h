// The machine at a glance, each fact from its sources in order, as the
// systeminfo report shows them; nothing where no source can tell.
//
//   host name        /proc/sys/kernel/hostname; uname(2)
//   OS name          /etc/os-release; /usr/lib/os-release
//   OS version       /proc/sys/kernel/osrelease and version; uname(2)
//   install date     the root directory's birth, where not in memory
//   boot time        /proc/stat's btime; now less CLOCK_BOOTTIME
//   firmware         /sys/class/dmi/id
//   system type      uname(2)
//   processors       /proc/cpuinfo; the packages alone from sysfs's topology
//   boot device      /proc/self/mountinfo
//   locales          /etc/default/locale, /etc/locale.conf; keyboard, vconsole.conf
//   time zone        TZ, /etc/localtime, /etc/timezone, each with its zone file
//   memory           /proc/meminfo; sysinfo(2), but for what is available
//   swap areas       /proc/swaps
//   domain           LOCALDOMAIN; /etc/resolv.conf; absent, the resolver's default
//   network cards    the snapshot's links with /sys/class/net
//   hypervisor       CPUID's hypervisor leaf; /sys/hypervisor/type
//   virtualization   CPUID's VMX and SVM; /proc/cpuinfo's flags
#pragma once

#include <ctime>
#include <optional>
#include <vector>

#include "facts/cards.h"
#include "facts/cpuinfo.h"
#include "facts/dateform.h"
#include "facts/firmware.h"
#include "facts/known.h"
#include "facts/meminfo.h"
#include "facts/text.h"

namespace facts {

class Snapshot;  // facts/snapshot.h

// What systeminfo says of Hyper-V: that a hypervisor runs, by the
// processor's flag or by a name, or else what the processor offers one.
struct HyperV {
  bool detected = false;
  std::optional<Text> hypervisor;  // Its name, where the processor or Xen tells it.
  // Without a hypervisor: VM monitor mode extensions (CPUID's VMX or SVM,
  // else the flags vmx, svm), second level address translation (ept, npt),
  // and no-execute pages (nx).
  bool monitormode = false, slat = false, dep = false;
  // Virtualization that the firmware left enabled: vmx or svm offered to
  // the kernel, which hides the flag where the firmware disabled it.
  bool firmware = false;
};

struct System {
  std::optional<Text> hostname, osname, osversion;
  std::optional<std::tm> installdate, boottime;  // In local time.
  DateForm dateform;                             // How the user's locale writes them.
  Firmware firmware;
  std::optional<Text> machine;
  Processors processors;
  std::optional<Text> bootdevice;
  std::optional<Text> systemlocale, inputlocale;
  // The zone: its offset east of UTC in seconds, nothing when unknown; and
  // its name, such as Europe/Berlin, or where no name can be told, the C
  // library's abbreviation for the zone it applies, such as CET.
  std::optional<long> utcoffset;
  Text zonename;
  Memory memory;
  NumberForm numberform;  // How the user's locale groups the figures.
  // Physical memory and swap together, as Windows counts virtual memory.
  std::optional<long long> virtualmaxkb, virtualavailablekb, virtualinusekb;
  Known<Text> swaps;
  std::optional<Text> domain;  // Empty where resolv.conf names none.
  Known<Card> cards;
  std::optional<HyperV> hyperv;  // Nothing where neither flags nor a name tell.
};

System readsystem(Snapshot& snapshot);

}  // namespace facts
