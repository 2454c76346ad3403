#include "facts/live/netlinkdumps.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "facts/connection.h"
#include "facts/live/descriptor.h"
#include "facts/live/reads.h"
#include "facts/rtnetlink.h"

namespace facts {

namespace {

// Sends a dump request and hands each chunk of the answer, whole messages
// only, to the callback as it arrives. Fails when the socket cannot be had
// or the kernel answers with an error. A strict request asks the kernel to
// check it and to filter by its fields (NETLINK_GET_STRICT_CHK, Linux
// 4.20); a kernel without that takes it as it took every request before.

Dumped netlinkdump(int protocol, const void* request, size_t size, const Bytes& chunk,
                   bool strict = false) {
  const Descriptor socketfd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol));
  if (!socketfd.valid()) return Dumped::failed;
  const int fd = socketfd.get();
  if (strict) {
    const int on = 1;
    // An older kernel refuses the option, and answers the request unfiltered.
    setsockopt(fd, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof on);
  }
  // The kernel gives the socket its port on bind; the answer is sent to it.
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  socklen_t length = sizeof local;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  nlmsghdr header{};
  std::memcpy(&header, request, sizeof header);
  Dumped how = Dumped::failed;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
      sendto(fd, request, size, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
          static_cast<ssize_t>(size)) {
    // A peek with MSG_TRUNC tells the next answer's whole length, as ip
    // learns it, and leaves the answer to be read into a buffer it fits.
    const auto receive = [fd](void* buffer, size_t room) {
      const ssize_t next = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
      if (next < 0 || static_cast<size_t>(next) > room) return next;
      return recv(fd, buffer, room, 0);
    };
    how = receiveanswer(receive, header.nlmsg_seq, local.nl_pid, chunk);
  }
  return how;
}

}  // namespace

Dumped rtdump(Dump what, const Bytes& chunk) {
  if (what != Dump::routes) {
    const std::string request = rtrequest(what, AF_UNSPEC);
    return netlinkdump(NETLINK_ROUTE, request.data(), request.size(), chunk);
  }
  Dumped how = Dumped::whole;
  for (const int family : {AF_INET, AF_INET6}) {
    const std::string request = rtrequest(what, family);
    const Dumped one = netlinkdump(NETLINK_ROUTE, request.data(), request.size(), chunk, true);
    if (one == Dumped::failed) return one;
    if (one == Dumped::interrupted) how = one;
  }
  return how;
}

namespace {

// A dump request of the type, with its fixed body.
template <typename Body>
Dumped request(unsigned short type, const Body& body, const Bytes& chunk) {
  struct {
    nlmsghdr header;
    Body body;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body = body;
  return netlinkdump(NETLINK_SOCK_DIAG, &request, sizeof request, chunk);
}

}  // namespace

Dumped diagdump(int family, const Bytes& chunk) {
  // Every state from ESTABLISHED to NEW_SYN_RECV, but for listening sockets.
  const unsigned states = 0x1ffeu & ~(1u << tcplisten);
  if (family == AF_UNSPEC) {
    // The older request, which the kernel still takes, answers for both
    // families in one walk of its table of sockets, where a request by
    // family walks the whole table for each family.
    inet_diag_req body{};
    body.idiag_family = AF_INET;
    body.idiag_states = states;
    return request(TCPDIAG_GETSOCK, body, chunk);
  }
  inet_diag_req_v2 body{};
  body.sdiag_family = static_cast<unsigned char>(family);
  body.sdiag_protocol = IPPROTO_TCP;
  body.idiag_states = states;
  return request(SOCK_DIAG_BY_FAMILY, body, chunk);
}

}  // namespace facts
