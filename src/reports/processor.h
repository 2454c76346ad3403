// A processor's line in systeminfo, as the Windows tool names processors.
#pragma once

#include <string>

#include "facts/cpuinfo.h"

namespace reports {

// "Intel64 Family 6 Model 85 Stepping 7 GenuineIntel ~2494 Mhz" on x86;
// "ARMv8 (64-bit) Family 8 Model D0C Revision 1 ARM" for an Arm processor
// without a model's name; else the model's name. Shown as visible text.
std::string processorline(const facts::Processor& processor);

}  // namespace reports
