#include "facts/system.h"

#include <climits>

#include "facts/boottime.h"
#include "facts/files.h"
#include "facts/hypervisor.h"
#include "facts/locales.h"
#include "facts/mounts.h"
#include "facts/osrelease.h"
#include "facts/resolver.h"
#include "facts/snapshot.h"
#include "facts/swaps.h"
#include "facts/textparts.h"
#include "facts/timezone.h"

namespace facts {

namespace {

// A count of sysinfo's units in kB; nothing where it does not fit.
std::optional<long long> kilobytes(unsigned long count, unsigned unit) {
  unsigned long long bytes = 0;
  // A unit of 0 counts as single bytes. With a unit of 4096, a count of 1000 is 4096000 bytes and
  // gives 4000 kB; a product too large for the type gives nothing rather than a wrapped figure.
  if (__builtin_mul_overflow(count, unit == 0 ? 1u : unit, &bytes) || bytes / 1024 > LLONG_MAX) {
    return std::nullopt;
  }
  return static_cast<long long>(bytes / 1024);
}

// Each count from /proc/meminfo, or else from sysinfo(2), each on its own.
Memory readmemory(const Machine& machine) {
  Memory memory = readmeminfo(machine).value_or(Memory{});
  if (memory.totalkb && memory.swaptotalkb && memory.swapfreekb) return memory;
  // sysinfo(2) counts the free memory, not what the page cache would give
  // back as well, which is what is available: that it cannot tell.
  if (const auto counts = machine.counts()) {
    if (!memory.totalkb) memory.totalkb = kilobytes(counts->totalram, counts->mem_unit);
    if (!memory.swaptotalkb) memory.swaptotalkb = kilobytes(counts->totalswap, counts->mem_unit);
    if (!memory.swapfreekb) memory.swapfreekb = kilobytes(counts->freeswap, counts->mem_unit);
  }
  return memory;
}

Processors readprocessors(const Machine& machine) {
  Processors processors = readcpuinfo(machine).value_or(Processors{});
  if (!processors.count) processors.count = readpackagecount(machine);
  return processors;
}

std::optional<Text> readhypervisorname(const Machine& machine) {
  Text name = hypervisorname(machine.cpuidsignature());
  if (!name.empty()) return name;
  // A Xen guest without the CPUID leaf, as a paravirtual one.
  const auto type = readtext(machine, "/sys/hypervisor/type");
  if (type && trim(*type) == "xen") return Text("Xen");
  return std::nullopt;
}

std::optional<HyperV> readhyperv(const Machine& machine, const Processors& processors) {
  HyperV hyperv;
  hyperv.hypervisor = readhypervisorname(machine);
  hyperv.detected = hasflag(processors, "hypervisor") || hyperv.hypervisor;
  if (hyperv.detected) return hyperv;
  if (processors.flags.empty()) return std::nullopt;
  hyperv.firmware = hasflag(processors, "vmx") || hasflag(processors, "svm");
  hyperv.monitormode = machine.cpuidvirtualization().value_or(hyperv.firmware);
  hyperv.slat = hasflag(processors, "ept") || hasflag(processors, "npt");
  hyperv.dep = hasflag(processors, "nx");
  return hyperv;
}

// Nothing when either is unknown, or when the sum is out of range.
std::optional<long long> sum(const std::optional<long long>& a, const std::optional<long long>& b) {
  long long total = 0;
  if (!a || !b || __builtin_add_overflow(*a, *b, &total)) return std::nullopt;
  return total;
}

}  // namespace

System readsystem(Snapshot& snapshot) {
  const Machine& machine = snapshot.machine();
  const Environment& environment = machine.environment();
  const auto uname = machine.kernelnames();
  const auto local = [&](const std::optional<std::time_t>& moment) {
    return moment && environment.localtime ? environment.localtime(*moment) : std::nullopt;
  };
  // One fact that runs out of memory costs that fact, not the rest of the
  // report.
  System system;
  system.hostname = unlessoutofmemory([&] {
    auto name = readhostname(machine);
    // An empty name is none: no machine is named so.
    if (!name && uname && uname->nodename[0] != '\0') name = Text(uname->nodename);
    return name;
  });
  system.osname = unlessoutofmemory([&] { return readosname(machine); });
  system.osversion = unlessoutofmemory([&] {
    auto version = readkernelversion(machine);
    if (!version && uname && uname->release[0] != '\0') {
      version = Text(std::string(uname->release) + " " + uname->version);
    }
    return version;
  });
  system.installdate = local(machine.rootbirth());
  system.dateform = dateformof(environment.timelocale != nullptr ? environment.timelocale : "");
  system.numberform =
      numberformof(environment.numericlocale != nullptr ? environment.numericlocale : "");
  system.boottime = unlessoutofmemory([&] {
    const auto booted = readboottime(machine);
    return local(booted ? booted : bootmoment(machine));
  });
  system.firmware = unlessoutofmemory([&] { return readfirmware(machine); });
  if (uname)
    system.machine = unlessoutofmemory([&] { return std::optional(Text(uname->machine)); });
  system.processors = unlessoutofmemory([&] { return readprocessors(machine); });
  system.bootdevice = unlessoutofmemory([&] { return readbootdevice(machine); });
  system.systemlocale = unlessoutofmemory([&] { return readsystemlocale(machine); });
  system.inputlocale = unlessoutofmemory([&] { return readinputlocale(machine); });
  // A zone the C library could not read is unknown, not UTC.
  const auto zonename = unlessoutofmemory([&] { return timezonename(machine); });
  if (zonename) {
    system.utcoffset = environment.utcoffset;
    system.zonename = zonename->empty() ? environment.zoneabbreviation : *zonename;
  }
  system.memory = unlessoutofmemory([&] { return readmemory(machine); });
  const Memory& memory = system.memory;
  system.virtualmaxkb = sum(memory.totalkb, memory.swaptotalkb);
  system.virtualavailablekb = sum(memory.availablekb, memory.swapfreekb);
  if (system.virtualmaxkb && system.virtualavailablekb &&
      *system.virtualmaxkb >= *system.virtualavailablekb) {
    system.virtualinusekb = *system.virtualmaxkb - *system.virtualavailablekb;
  }
  system.swaps = unlessoutofmemory([&] { return readswaps(machine); });
  system.domain = unlessoutofmemory([&] { return snapshot.resolver().domain; });
  system.cards = unlessoutofmemory([&] {
    const Known<Link>& links = snapshot.links();
    return links ? readcards(machine, *links, snapshot.addresses()) : Known<Card>();
  });
  system.hyperv = unlessoutofmemory([&] { return readhyperv(machine, system.processors); });
  return system;
}

}  // namespace facts
