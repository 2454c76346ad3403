/* The floor of the benchmark: a bare process that takes the dumps that a
 * report takes and throws them away. No run of the program can cost less
 * than this.
 *
 *   floor             the sock_diag dump of the connection table, both
 *                     families in one
 *   floor rtnetlink   the links without their statistics, the addresses,
 *                     and the main table's routes of each family, filtered
 *                     by the kernel
 */
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef SOL_NETLINK
#define SOL_NETLINK 270
#endif

/* Sends the request and reads the answer to its end. */
static int dump(int protocol, const void* request, size_t size, int strict) {
  static char buffer[65536];
  struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd < 0) return -1;
  if (strict) setsockopt(fd, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &strict, sizeof strict);
  if (sendto(fd, request, size, 0, (struct sockaddr*)&kernel, sizeof kernel) < 0) {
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

static int connections(void) {
  struct {
    struct nlmsghdr header;
    struct inet_diag_req body;
  } request = {0};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = TCPDIAG_GETSOCK;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.idiag_family = AF_INET;
  request.body.idiag_states = 0x1ffeu & ~(1u << 10);
  return dump(NETLINK_SOCK_DIAG, &request, sizeof request, 0);
}

/* A routing request: its header, the fixed part of its kind, and one
 * attribute of a number, where the type is not 0. */
static int routing(unsigned short type, size_t fixed, unsigned char family,
                   unsigned short attribute, unsigned value, int strict) {
  struct {
    struct nlmsghdr header;
    unsigned char body[sizeof(struct rtmsg) > sizeof(struct ifinfomsg) ? sizeof(struct rtmsg)
                                                                       : sizeof(struct ifinfomsg)];
    struct nlattr attribute;
    unsigned value;
  } request;
  size_t size = NLMSG_LENGTH(fixed);
  memset(&request, 0, sizeof request);
  request.body[0] = family;
  if (type == RTM_GETROUTE) ((struct rtmsg*)request.body)->rtm_table = RT_TABLE_MAIN;
  if (attribute != 0) {
    struct nlattr header = {NLA_HDRLEN + sizeof value, attribute};
    memcpy((char*)&request + size, &header, sizeof header);
    memcpy((char*)&request + size + NLA_HDRLEN, &value, sizeof value);
    size += NLA_HDRLEN + sizeof value;
  }
  request.header.nlmsg_len = (unsigned)size;
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  return dump(NETLINK_ROUTE, &request, size, strict);
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "rtnetlink") == 0) {
    return routing(RTM_GETLINK, sizeof(struct ifinfomsg), AF_UNSPEC, IFLA_EXT_MASK,
                   RTEXT_FILTER_SKIP_STATS, 0) != 0 ||
           routing(RTM_GETADDR, sizeof(struct ifaddrmsg), AF_UNSPEC, 0, 0, 0) != 0 ||
           routing(RTM_GETROUTE, sizeof(struct rtmsg), AF_INET, RTA_TABLE, RT_TABLE_MAIN, 1) != 0 ||
           routing(RTM_GETROUTE, sizeof(struct rtmsg), AF_INET6, RTA_TABLE, RT_TABLE_MAIN, 1) != 0;
  }
  return connections() != 0;
}
