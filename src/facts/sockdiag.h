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
// out, chunk by chunk.
bool diagdump(int family, const Chunk& chunk);

// Live, IPv4 then IPv6: from sock_diag where the kernel has it, else from the
// /proc tables.
void readconnections(const ConnectionSink& sink);

// The same from the dump given, falling back to the /proc tables under root
// for a family whose dump fails before it has handed over anything.
void readconnectionsfrom(const std::function<bool(int family, const Chunk& chunk)>& dump,
                         const std::string& root, const ConnectionSink& sink);

}  // namespace facts
