// sock_diag's answers made by hand, as the kernel writes them.
#pragma once

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include <string>

// A connection of the family in the state, between the two ends given as
// text, bound to the link of the index (0 for none).
inline std::string diagmessage(int family, unsigned char state, const char* local,
                               unsigned short localport, const char* foreign,
                               unsigned short foreignport, unsigned link = 0) {
  struct {
    nlmsghdr header;
    inet_diag_msg body;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.body.idiag_family = static_cast<unsigned char>(family);
  message.body.idiag_state = state;
  inet_pton(family, local, message.body.id.idiag_src);
  inet_pton(family, foreign, message.body.id.idiag_dst);
  message.body.id.idiag_sport = htons(localport);
  message.body.id.idiag_dport = htons(foreignport);
  message.body.id.idiag_if = link;
  return std::string(reinterpret_cast<const char*>(&message), sizeof message);
}
