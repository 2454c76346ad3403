// The live machine's questions to the kernel's netlink sockets: a routing
// dump, and a sock_diag dump of the TCP sockets.
#pragma once

#include <cstddef>

#include "facts/machine.h"
#include "facts/netlink.h"

namespace facts {

// Sends a dump request and hands each chunk of the answer, whole messages
// only, to the callback as it arrives. Fails when the socket cannot be had
// or the kernel answers with an error. A strict request asks the kernel to
// check it and to filter by its fields (NETLINK_GET_STRICT_CHK, Linux
// 4.20); a kernel without that takes it as it took every request before.
Dumped netlinkdump(int protocol, const void* request, size_t size, const Bytes& chunk,
                   bool strict = false);

// The routing dump as Machine::rtdump asks it: the routes for IPv4, then
// IPv6.
Dumped rtdump(Dump what, const Bytes& chunk);

// The sock_diag dump as Machine::diagdump asks it.
Dumped diagdump(int family, const Bytes& chunk);

}  // namespace facts
