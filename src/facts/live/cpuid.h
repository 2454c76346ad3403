// What the processor tells of a hypervisor, by CPUID.
#pragma once

#include <string>

namespace facts {

// The hypervisor's vendor signature from CPUID leaf 0x40000000, such as
// "KVMKVMKVM", where the processor has that leaf and says that a
// hypervisor is present; "" otherwise.
std::string cpuidsignature();

}  // namespace facts
