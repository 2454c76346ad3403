#include "hypervisor.h"

namespace reports {

// Only x86 processors have CPUID.
std::string cpuidsignature() { return ""; }

}  // namespace reports
