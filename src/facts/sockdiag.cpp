/*
 * Turns each sock_diag answer in a chunk into a Connection and hands it to the sink at once,
 * keeping none itself; messages of another type, family or state, or too short to hold an
 * inet_diag_msg, are passed over.
 */
#include "facts/sockdiag.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>

#include <cstring>

#include "facts/netlink.h"

namespace facts {

void decodesockdiag(std::string_view chunk, const ConnectionSink& sink) {
  eachmessage(chunk, [&](const nlmsghdr& message) {
    inet_diag_msg diag{};
    // The older request's answers carry its own type.
    if ((message.nlmsg_type != SOCK_DIAG_BY_FAMILY && message.nlmsg_type != TCPDIAG_GETSOCK) ||
        message.nlmsg_len < NLMSG_LENGTH(sizeof diag)) {
      return;
    }
    std::memcpy(&diag, NLMSG_DATA(&message), sizeof diag);
    if (diag.idiag_family != AF_INET && diag.idiag_family != AF_INET6) return;
    if (!isconnectionstate(diag.idiag_state)) return;
    Connection connection;
    connection.family = diag.idiag_family;
    // An IPv4 address takes only the first 4 of the 16 bytes that the kernel's field has.
    // Addresses keep their network byte order, while the ports are turned to the host's.
    const size_t size = diag.idiag_family == AF_INET ? 4 : 16;
    std::memcpy(connection.local, diag.id.idiag_src, size);
    std::memcpy(connection.foreign, diag.id.idiag_dst, size);
    connection.localport = ntohs(diag.id.idiag_sport);
    connection.foreignport = ntohs(diag.id.idiag_dport);
    connection.state = diag.idiag_state;
    // The link a socket is bound to: for a link-local address, its scope.
    connection.scope = static_cast<int>(diag.id.idiag_if);
    sink(connection);
  });
}

}  // namespace facts
