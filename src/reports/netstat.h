// Active TCP connections, as the Windows netstat tool shows them by default:
// numeric, without listening sockets. The table is streamed from its source
// to the output, never held whole.
#pragma once

#include <functional>
#include <ostream>

#include "facts/connection.h"

namespace reports {

// The header, then each connection that the source hands over.
void printnetstat(const std::function<void(const facts::ConnectionSink&)>& source,
                  std::ostream& out);

}  // namespace reports
