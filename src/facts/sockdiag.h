// The open TCP connections from the kernel's sock_diag netlink, as ss reads
// them; facts/proctcp.h reads /proc/net/tcp where the kernel refuses it.
#pragma once

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <string_view>

#include "facts/bytesink.h"
#include "facts/connection.h"
#include "facts/machine.h"
#include "facts/netlink.h"

namespace facts {

// The request of the dump of one family's TCP sockets but listening ones,
// or of both (AF_UNSPEC) in one walk of the kernel's table.
std::string diagrequest(int family);

// That dump, asked of the machine.
Dumped connectiondump(const Machine& machine, int family, const ByteSink& chunk);

// Each socket's message of a chunk of a sock_diag dump, in its order, to
// take; listening sockets, states the kernel does not number, and any of
// another family are left out.
template <typename Take>
void eachdiagmessage(std::string_view chunk, const Take& take) {
  Messages walk(chunk);
  while (const nlmsghdr* const message = walk.next()) {
    inet_diag_msg diag{};
    // The older request's answers carry its own type.
    if ((message->nlmsg_type != SOCK_DIAG_BY_FAMILY && message->nlmsg_type != TCPDIAG_GETSOCK) ||
        message->nlmsg_len < NLMSG_LENGTH(sizeof diag)) {
      continue;
    }
    std::memcpy(&diag, NLMSG_DATA(message), sizeof diag);
    if (diag.idiag_family != AF_INET && diag.idiag_family != AF_INET6) continue;
    if (!isconnectionstate(diag.idiag_state)) continue;
    take(diag);
  }
}

// Each connection of a chunk, in its order, to take.
template <typename Take>
void decodesockdiag(std::string_view chunk, const Take& take) {
  eachdiagmessage(chunk, [&](const inet_diag_msg& diag) {
    Connection connection;
    connection.family = diag.idiag_family;
    const size_t size = diag.idiag_family == AF_INET ? 4 : 16;
    std::memcpy(connection.local, diag.id.idiag_src, size);
    std::memcpy(connection.foreign, diag.id.idiag_dst, size);
    connection.localport = ntohs(diag.id.idiag_sport);
    connection.foreignport = ntohs(diag.id.idiag_dport);
    connection.state = diag.idiag_state;
    // The link a socket is bound to: for a link-local address, its scope.
    connection.scope = static_cast<int>(diag.id.idiag_if);
    take(connection);
  });
}

// The connections of a chunk, each straight into its family's rows.
void decodesockdiag(std::string_view chunk, Connections* table);

}  // namespace facts
