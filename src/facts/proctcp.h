// The open TCP connections from /proc/net/tcp and tcp6, for kernels without
// sock_diag.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "facts/connection.h"

namespace facts {

// The connections of whole lines of /proc/net/tcp or tcp6; returns how much
// of the text it took, up to the end of its last whole line. Listening
// sockets are left out.
size_t decodeproctcp(std::string_view text, const ConnectionSink& sink);

// The pieces of a table as they are read, their whole lines handed to the
// decoder; a line cut by a read waits for the rest.
std::function<void(std::string_view)> tablelines(const ConnectionSink& sink);

// One table, read to the end a chunk at a time.
void readproctable(const std::string& path, const ConnectionSink& sink);

}  // namespace facts
