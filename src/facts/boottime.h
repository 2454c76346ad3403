// When the machine booted, from the btime line of /proc/stat.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

class Machine;  // facts/machine.h

std::optional<std::time_t> decodeboottime(std::string_view stat);

std::optional<std::time_t> readboottime(const Machine& machine);

}  // namespace facts
