// The machine at a glance, as the Windows systeminfo tool shows it.
#pragma once

#include <ostream>

#include "facts/system.h"

namespace reports {

void printsysteminfo(const facts::System& info, std::ostream& out);

}  // namespace reports
