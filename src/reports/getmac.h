// Each adapter's physical address, as the Windows getmac tool shows them.
#pragma once

#include <ostream>

#include "facts/links.h"

namespace reports {

// The physical address of each link that has one, in the kernel's order, or
// one line that says they are unknown.
void printgetmac(const facts::Known<facts::Link>& links, std::ostream& out);

}  // namespace reports
