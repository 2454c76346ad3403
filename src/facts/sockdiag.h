// The open TCP connections from the kernel's sock_diag netlink, as ss reads
// them, with /proc/net/tcp standing in where the kernel refuses it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "facts/connection.h"
#include "facts/netlink.h"

namespace facts {

// The connections of a chunk of a sock_diag dump; listening sockets are
// left out.
void decodesockdiag(std::string_view chunk, const ConnectionSink& sink);

// The raw sock_diag dump of one family's TCP sockets, listening ones left
// out, chunk by chunk; AF_UNSPEC for both families in one dump, their
// sockets in the kernel's order.
bool diagdump(int family, const Chunk& chunk);

// One family's connections, or both's (AF_UNSPEC), live from sock_diag,
// handed over as they come; false when the dump could not be had or failed
// part way.
bool diagconnections(int family, const ConnectionSink& sink);

}  // namespace facts
