// The hypervisor's name from its CPUID signature.
#include "facts/hypervisor.h"

#include <gtest/gtest.h>

#include <string>

#include "testdata.h"

namespace facts {
namespace {

TEST(Hypervisor, NamesFromTheSignature) {
  const struct {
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

}  // namespace
}  // namespace facts
