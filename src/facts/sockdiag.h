// The open TCP connections from the kernel's sock_diag netlink, as ss reads
// them; facts/proctcp.h reads /proc/net/tcp where the kernel refuses it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "facts/connection.h"
#include "facts/netlink.h"

namespace facts {

// The connections of a chunk of a sock_diag dump, each of a state that
// isconnectionstate() names: listening sockets are left out.
void decodesockdiag(std::string_view chunk, const ConnectionSink& sink);

}  // namespace facts
