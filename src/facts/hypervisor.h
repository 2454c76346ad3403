// Whether the machine runs under a hypervisor, and which one.
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

// The hypervisor's common name for a CPUID signature, an unknown one as it
// is where it is text; "" when it tells none.
Text hypervisorname(const std::string& signature);

}  // namespace facts
