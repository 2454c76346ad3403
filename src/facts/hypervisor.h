// Whether the machine runs under a hypervisor, and which one.
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

// The hypervisor's vendor signature from CPUID leaf 0x40000000, such as
// "KVMKVMKVM", where the processor has that leaf and says that a
// hypervisor is present; "" otherwise.
std::string cpuidsignature();

// The hypervisor's common name for a CPUID signature, else for Xen's
// /sys/hypervisor/type under root; "" when neither tells.
Text hypervisorname(const std::string& signature, const std::string& root);

}  // namespace facts
