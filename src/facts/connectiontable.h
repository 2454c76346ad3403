// The connection table read from the machine: sock_diag, as ss reads it,
// or /proc/net/tcp and tcp6 where the kernel refuses it.
#pragma once

#include "facts/connection.h"
#include "facts/machine.h"

namespace facts {

// The table, each connection once. sock_diag that fails before it hands
// any row over is refused: refused is set, and while it is the /proc
// tables stand in, which have no table of both families.
Connections readconnections(const Machine& machine, bool* refused);

}  // namespace facts
