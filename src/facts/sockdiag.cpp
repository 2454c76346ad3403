#include "facts/sockdiag.h"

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
  const unsigned states = connectionstates;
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

void decodesockdiag(std::string_view chunk, Connections* table) {
  eachdiagmessage(chunk, [table](const inet_diag_msg& diag) {
    const inet_diag_sockid& id = diag.id;
    if (diag.idiag_family == AF_INET) {
      Row4& row = table->ipv4.emplace_back();
      setkey(&row, id.idiag_src, &id.idiag_sport, id.idiag_dst, &id.idiag_dport);
      row.state = diag.idiag_state;
    } else {
      Row6& row = table->ipv6.emplace_back();
      setkey(&row, id.idiag_src, &id.idiag_sport, id.idiag_dst, &id.idiag_dport);
      row.state = diag.idiag_state;
      row.scope = static_cast<int>(id.idiag_if);
    }
  });
}

}  // namespace facts
