#include "facts/live/cpuid.h"

namespace facts {

// Only x86 processors have CPUID.
std::string cpuidsignature() { return ""; }

}  // namespace facts
