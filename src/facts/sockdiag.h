// The open TCP connections from the kernel's sock_diag netlink, as ss reads
// them; facts/proctcp.h reads /proc/net/tcp where the kernel refuses it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "facts/bytesink.h"
#include "facts/connection.h"
#include "facts/machine.h"
#include "facts/netlink.h"

namespace facts {

// The request of the dump of one family's TCP sockets but listening ones,
// or of both (AF_UNSPEC) in one walk of the kernel's table.
std::string diagrequest(int family);

// That dump, asked of the machine.
Dumped connectiondump(const Machine& machine, int family, const ByteSink& chunk);

// The connections of a chunk of a sock_diag dump; listening sockets are
// left out.
void decodesockdiag(std::string_view chunk, const ConnectionSink& sink);

}  // namespace facts
