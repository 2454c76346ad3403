// The swap areas, from /proc/swaps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/known.h"
#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// Each area's file name, with the kernel's octal escapes decoded.
std::vector<Text> decodeswaps(std::string_view text);

// Nothing when /proc/swaps cannot be read.
Known<Text> readswaps(const Machine& machine);

}  // namespace facts
