#include "facts/live/cpuid.h"

namespace facts {

// Only x86 processors have CPUID.
std::string cpuidsignature() { return ""; }

std::optional<bool> cpuidvirtualization() { return std::nullopt; }

}  // namespace facts
