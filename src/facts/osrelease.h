// The system's name and the kernel's, from os-release and /proc/sys/kernel.
#pragma once

#include <string>
#include <string_view>

#include "facts/text.h"

namespace facts {

// PRETTY_NAME of an os-release text; "" when it has none.
Text decodeosrelease(std::string_view text);

// From /etc/os-release, else, where that tells none, from
// /usr/lib/os-release.
Text readosname(const std::string& root);

Text readhostname(const std::string& root);

// The kernel's release and version, as "6.1.0-13-amd64 #1 SMP ...".
Text readkernelversion(const std::string& root);

}  // namespace facts
