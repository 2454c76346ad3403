/* The floor of the benchmark: a bare process that takes the two sock_diag
 * dumps that the connection table takes, IPv4 then IPv6, and throws them
 * away. No run of the program can cost less than this. */
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static int dump(int family) {
  struct {
    struct nlmsghdr header;
    struct inet_diag_req_v2 body;
  } request = {0};
  static char buffer[32768];
  struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -1;
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.sdiag_family = (unsigned char)family;
  request.body.sdiag_protocol = IPPROTO_TCP;
  request.body.idiag_states = 0x1ffeu & ~(1u << 10);
  if (sendto(fd, &request, sizeof request, 0, (struct sockaddr*)&kernel, sizeof kernel) < 0) {
    close(fd);
    return -1;
  }
  for (;;) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    const struct nlmsghdr* message = (const struct nlmsghdr*)buffer;
    int done = 0;
    for (; NLMSG_OK(message, got); message = NLMSG_NEXT(message, got)) {
      if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) done = 1;
    }
    if (done) break;
  }
  close(fd);
  return 0;
}

int main(void) { return dump(AF_INET) != 0 || dump(AF_INET6) != 0; }
