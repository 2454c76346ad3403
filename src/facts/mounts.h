// What the root file system tells: the device it is mounted from, and when
// it was made, which stands for the system's install date.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "facts/text.h"

namespace facts {

// The source of the mount that stands on "/" in a mountinfo text: the last
// one there, as later mounts hide earlier ones.
Text decodebootdevice(std::string_view mountinfo);

Text readbootdevice(const std::string& root);

// The birth time of the root directory, where the file system records one
// and is not in memory (tmpfs, ramfs).
std::optional<std::time_t> readinstalldate(const std::string& root);

}  // namespace facts
