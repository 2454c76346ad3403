// Active TCP connections, as the Windows netstat tool shows them by default:
// numeric, without listening sockets. The table is streamed from its source
// to the output, never held whole.
#pragma once

#include <functional>
#include <ostream>

#include "facts/connection.h"

namespace reports {

// One family's connections, or both families' (AF_UNSPEC) in the source's
// order, handed over one at a time; false when they could not be read to
// the end, or when the source cannot hand both at once: it then hands none.
using ConnectionSource = std::function<bool(int family, const facts::ConnectionSink& sink)>;

// The header, then each IPv4 connection and each IPv6 one that the source
// hands over; a family that could not be read to the end says so in a line
// of its own.
void printnetstat(const ConnectionSource& source, std::ostream& out);

}  // namespace reports
