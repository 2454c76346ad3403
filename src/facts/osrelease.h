// The system's name and the kernel's, from os-release and /proc/sys/kernel.
#pragma once

#include <string>
#include <string_view>

namespace facts {

// PRETTY_NAME of an os-release text; "" when it has none.
std::string decodeosrelease(std::string_view text);

// From /etc/os-release, else from /usr/lib/os-release.
std::string readosname(const std::string& root);

std::string readhostname(const std::string& root);

// The kernel's release and version, as "6.1.0-13-amd64 #1 SMP ...".
std::string readkernelversion(const std::string& root);

}  // namespace facts
