// An open TCP connection, as the kernel's tables tell it, and the table of
// them read from the machine: sock_diag, as ss reads it, or /proc/net/tcp and
// tcp6 where the kernel refuses it.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstring>
#include <functional>

#include "facts/machine.h"
#include "facts/rows.h"

namespace facts {

struct Connection {
  int family = 0;  // AF_INET or AF_INET6
  unsigned char local[16] = {}, foreign[16] = {};
  unsigned short localport = 0, foreignport = 0;
  int state = 0;  // The kernel's TCP state, from 1 (ESTABLISHED).
  // The link that a link-local connection runs on, which its addresses
  // need to say which link they are of; 0 where it is not told.
  int scope = 0;
};

// The kernel's TCP states run from ESTABLISHED (1) to NEW_SYN_RECV (12);
// the table holds a connection of one of them, and no number past them.
const int tcplisten = 10;
const int tcplaststate = 12;
constexpr bool isknownstate(int state) { return state >= 1 && state <= tcplaststate; }

// The states of what the sources hand over as connections: each known one
// but LISTEN, whose sockets are connected to nothing; as a mask of
// 1 << state too, as sock_diag's request names them.
constexpr bool isconnectionstate(int state) { return isknownstate(state) && state != tcplisten; }
constexpr unsigned connectionstates = ((1u << (tcplaststate + 1)) - 2) & ~(1u << tcplisten);

// Connections are handed over one at a time, as a source reads them.
using ConnectionSink = std::function<void(const Connection&)>;

// A row of the table as compact as its family allows: the local address
// and port, then the foreign address and port, each as the bytes of a
// number from its most significant, so that the rows sort as the bytes
// do; and the state.
template <size_t addresssize>
struct Row {
  static constexpr size_t keysize = 2 * (addresssize + 2);
  unsigned char key[keysize];
  unsigned char state;
};
using Row4 = Row<4>;

// The row's key: each end's address, then its port, the port's two bytes
// as the kernel hands them over, from the most significant.
template <size_t addresssize>
void setkey(Row<addresssize>* row, const void* local, const void* localport, const void* foreign,
            const void* foreignport) {
  unsigned char* const at = row->key;
  std::memcpy(at, local, addresssize);
  std::memcpy(at + addresssize, localport, 2);
  std::memcpy(at + addresssize + 2, foreign, addresssize);
  std::memcpy(at + 2 * addresssize + 2, foreignport, 2);
}
// IPv6's rows also hold the link that a link-local connection runs on.
struct Row6 : Row<16> {
  int scope;
};

// A row's end as its key holds it: the address's bytes and the port.
struct End {
  const unsigned char* address;
  unsigned short port;
};

template <size_t addresssize>
End endat(const unsigned char* at) {
  return {at, static_cast<unsigned short>(at[addresssize] << 8 | at[addresssize + 1])};
}
template <size_t addresssize>
End localend(const Row<addresssize>& row) {
  return endat<addresssize>(row.key);
}
template <size_t addresssize>
End foreignend(const Row<addresssize>& row) {
  return endat<addresssize>(row.key + addresssize + 2);
}
constexpr int familyof(const Row4&) { return AF_INET; }
constexpr int familyof(const Row6&) { return AF_INET6; }
constexpr int scopeof(const Row4&) { return 0; }
constexpr int scopeof(const Row6& row) { return row.scope; }

Connection connectionof(const Row4& row);
Connection connectionof(const Row6& row);

// The connection table as a run shows it, as the Windows tool lists it:
// IPv4's rows, then IPv6's, each by local address, local port, foreign
// address and foreign port, each of a known state; and for each family
// whether its rows are all of them.
struct Connections {
  Rows<Row4> ipv4;
  Rows<Row6> ipv6;
  bool ipv4whole = false, ipv6whole = false;
};

// The connection's row, added to its family's rows of the table.
void addrow(Connections* table, const Connection& connection);

// One family's rows, or both families' (AF_UNSPEC) in one walk of the
// kernel's table, added to the table; false when they could not be read to
// the end, or when the source has no table of both: it then adds none.
using RowSource = std::function<bool(int family, Connections* table)>;

// The table from the source, each connection once: both families at once,
// which costs the kernel one walk of its table instead of two; where that
// fails, each family on its own. IPv4's rows that a failed walk of both
// handed over stand, and the rest of IPv4's are unknown: asked again, the
// kernel would hand some twice.
Connections gatherconnections(const RowSource& source);

// The table, each connection once. sock_diag that fails before it hands
// any row over is refused: refused is set, and while it is the /proc
// tables stand in, which have no table of both families.
Connections readconnections(const Machine& machine, bool* refused);

}  // namespace facts
