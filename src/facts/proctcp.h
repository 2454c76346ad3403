// The open TCP connections from /proc/net/tcp and tcp6, for kernels without
// sock_diag and sandboxes that refuse it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "facts/bytesink.h"
#include "facts/connection.h"

namespace facts {

// The connections of the whole lines of /proc/net/tcp or tcp6: a last line
// without its end waits for the rest. Listening sockets are left out.
void decodeproctcp(std::string_view text, const ConnectionSink& sink);

// The pieces of a table as they are read, their whole lines handed to the
// decoder; a line cut by a read waits for the rest.
ByteSink tablelines(const ConnectionSink& sink);

// One family's table of the namespace the program runs in
// (/proc/self/net/tcp or tcp6), read to the end a chunk at a
// time; false when it cannot be read, and for another family than AF_INET
// or AF_INET6, as each family has a table of its own. Where sock_diag is
// refused, it tells the same.
bool procconnections(const Machine& machine, int family, const ConnectionSink& sink);

}  // namespace facts
