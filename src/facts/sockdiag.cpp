#include "facts/sockdiag.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>

#include <cstring>

namespace facts {

namespace {

// A dump request of the type, with its fixed body.
template <typename Body>
std::string request(unsigned short type, const Body& body) {
  struct {
    nlmsghdr header;
    Body body;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body = body;
  return std::string(reinterpret_cast<const char*>(&request), sizeof request);
}

}  // namespace

std::string diagrequest(int family) {
  // Every state from ESTABLISHED to NEW_SYN_RECV, but for listening sockets.
  const unsigned states = 0x1ffeu & ~(1u << tcplisten);
  if (family == AF_UNSPEC) {
    // The older request, which the kernel still takes, answers for both
    // families in one walk of its table of sockets, where a request by
    // family walks the whole table for each family.
    inet_diag_req body{};
    body.idiag_family = AF_INET;
    body.idiag_states = states;
    return request(TCPDIAG_GETSOCK, body);
  }
  inet_diag_req_v2 body{};
  body.sdiag_family = static_cast<unsigned char>(family);
  body.sdiag_protocol = IPPROTO_TCP;
  body.idiag_states = states;
  return request(SOCK_DIAG_BY_FAMILY, body);
}

Dumped connectiondump(const Machine& machine, int family, const ByteSink& chunk) {
  return machine.netlinkdump(NETLINK_SOCK_DIAG, false, {diagrequest(family)}, chunk);
}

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
    if (diag.idiag_state == tcplisten) return;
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
    sink(connection);
  });
}

}  // namespace facts
