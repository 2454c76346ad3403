// When the machine booted, from the btime line of /proc/stat, or from the
// clocks.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

class Machine;  // facts/machine.h

std::optional<std::time_t> decodeboottime(std::string_view stat);

std::optional<std::time_t> readboottime(const Machine& machine);

// The moment of boot from the clocks, for where /proc/stat cannot be read.
std::optional<std::time_t> bootmoment(const Machine& machine);

// The second of boot from the wall clock and the time since boot, as the
// kernel writes btime: the whole second in which the machine booted.
std::time_t bootsecond(const timespec& now, const timespec& sinceboot);

}  // namespace facts
