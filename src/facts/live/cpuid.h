// What the processor tells of a hypervisor and of virtualization, by CPUID.
#pragma once

#include <optional>
#include <string>

namespace facts {

// The hypervisor's vendor signature from CPUID leaf 0x40000000, such as
// "KVMKVMKVM", where the processor has that leaf and says that a
// hypervisor is present; "" otherwise.
std::string cpuidsignature();

// Whether the processor has VMX (leaf 1, ECX bit 5) or SVM (leaf
// 0x80000001, ECX bit 2); nothing where it has no CPUID.
std::optional<bool> cpuidvirtualization();

}  // namespace facts
