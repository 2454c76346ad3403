// What the root file system tells: the device it is mounted from.
#pragma once

#include <optional>
#include <string_view>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// The source of the mount that stands on "/" in a mountinfo text: the last
// one there, as later mounts hide earlier ones; nothing where none does.
std::optional<Text> decodebootdevice(std::string_view mountinfo);

std::optional<Text> readbootdevice(const Machine& machine);

}  // namespace facts
