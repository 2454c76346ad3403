// The hypervisor's name from its CPUID signature.
#include "facts/hypervisor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "facts/snapshot.h"
#include "facts/system.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// Checks how a hypervisor gets its name, first from the CPUID signature text alone, then through a
// whole system read. The first table passes signatures straight to hypervisorname; the second sets
// up a test machine, takes a snapshot of it and looks at what readsystem reports.
TEST(Hypervisor, NamesFromTheSignature) {
  const struct {
    // An unlisted signature of printable text is its own name, as "New Visor" shows, while the
    // control bytes 1 and 2 give an empty name, just as an empty signature does.
    std::string signature, name;
  } cases[] = {
      {"KVMKVMKVM", "KVM"},
      {"Microsoft Hv", "Microsoft Hyper-V"},
      {"VMwareVMware", "VMware"},
      {"XenVMMXenVMM", "Xen"},
      {"VBoxVBoxVBox", "VirtualBox"},
      {"TCGTCGTCGTCG", "QEMU"},
      {"bhyve bhyve ", "bhyve"},
      {" lrpepyh  vr", "Parallels"},
      {"ACRNACRNACRN", "ACRN"},
      {"QNXQVMBSQG", "QNX"},
      {"NewVisorNew", "NewVisorNew"},
      {"New Visor", "New Visor"},
      {"\x01\x02", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hypervisorname(c.signature).bytes(), c.name) << c.signature;
}

// The signature's name first; without one, a Xen guest by sysfs's type,
// and no other type names one.
TEST(Hypervisor, TheSignaturesNameElseXenBySysfs) {
  const struct {
    const char* signature;
    const char* type;  // null where there is no such file
    std::optional<std::string> name;
  } cases[] = {
      {"KVMKVMKVM", "xen\n", "KVM"}, {"KVMKVMKVM", nullptr, "KVM"}, {"", "xen\n", "Xen"},
      {"", "zvm\n", std::nullopt},   {"", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh machine for each case keeps one row's replaced or absent file from reaching the
    // next.
    TestMachine machine(typical);
    machine.kernel.cpuidsignature = c.signature;
    if (c.type != nullptr) {
      machine.replaced["/sys/hypervisor/type"] = c.type;
    } else {
      machine.absent.insert("/sys/hypervisor/type");
    }
    Snapshot snapshot(machine);
    const System system = readsystem(snapshot);
    // A system without hyperv and a hyperv without a hypervisor name both end as nullopt, so the
    // table cannot tell them apart.
    const auto name = system.hyperv ? system.hyperv->hypervisor : std::nullopt;
    EXPECT_EQ(name ? std::optional<std::string>(name->bytes()) : std::nullopt, c.name)
        << c.signature << " " << (c.type ? c.type : "none");
  }
}

}  // namespace
}  // namespace facts
