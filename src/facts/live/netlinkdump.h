// The live machine's netlink dumps: each request sent on a socket of its
// own, and the answer's reads until the dump is done.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "facts/bytesink.h"
#include "facts/netlink.h"

namespace facts {

// The dump as Machine::netlinkdump asks it.
Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                   const ByteSink& chunk);

// One read of the answer into the buffer: its length, or -1 with errno set.
// An answer longer than the room is left unread and its length told, so
// that it is read again into a buffer of that size.
using Receive = std::function<ssize_t(void* buffer, size_t room)>;

// The answer's reads until the dump is done, as the socket takes them; the
// tests hand in scripted reads. Only the messages of the request's
// sequence number, sent to this socket's port, are the answer; any other
// is left out, as ip leaves it.
Dumped receiveanswer(const Receive& receive, unsigned sequence, unsigned port,
                     const ByteSink& chunk);

}  // namespace facts
