// Active TCP connections, as the Windows netstat tool shows them by default:
// numeric, without listening sockets.
#pragma once

#include <ostream>

#include "facts/connection.h"

namespace reports {

// The header, then each connection of the table; a family whose rows are
// not all of them says so in a line of its own, after them.
void printnetstat(const facts::Connections& table, std::ostream& out);

}  // namespace reports
