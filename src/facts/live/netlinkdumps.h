// The live machine's questions to the kernel's netlink sockets: a routing
// dump, and a sock_diag dump of the TCP sockets.
#pragma once

#include <cstddef>

#include "facts/machine.h"
#include "facts/netlink.h"

namespace facts {

// The routing dump as Machine::rtdump asks it: the routes for IPv4, then
// IPv6.
Dumped rtdump(Dump what, const Bytes& chunk);

// The sock_diag dump as Machine::diagdump asks it.
Dumped diagdump(int family, const Bytes& chunk);

}  // namespace facts
