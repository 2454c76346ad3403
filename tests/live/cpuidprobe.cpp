// What the live machine's CPUID questions answer on the processor it runs
// on: the hypervisor's signature, a bar, and whether the processor can
// virtualize (yes, no or unknown).
#include <cstdio>

#include "facts/live/cpuid.h"

int main() {
  const auto virtualization = facts::cpuidvirtualization();
  std::printf("%s|%s\n", facts::cpuidsignature().c_str(),
              !virtualization   ? "unknown"
              : *virtualization ? "yes"
                                : "no");
  return 0;
}
