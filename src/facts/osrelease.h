// The system's name and the kernel's, from os-release and /proc/sys/kernel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// PRETTY_NAME of an os-release text; "" when it has none.
Text decodeosrelease(std::string_view text);

// From /etc/os-release, else, where that tells none, from
// /usr/lib/os-release.
std::optional<Text> readosname(const Machine& machine);

// Each nothing where its files cannot be read.
std::optional<Text> readhostname(const Machine& machine);

// The kernel's release and version, as "6.1.0-13-amd64 #1 SMP ...".
std::optional<Text> readkernelversion(const Machine& machine);

}  // namespace facts
