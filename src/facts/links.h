// The network's links and their addresses, as the kernel's routing netlink
// tells them (facts/rtnetlink.h).
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

struct Link {
  int index = 0;
  Text name;
  unsigned short type = 0;  // ARPHRD_*
  unsigned flags = 0;       // IFF_*
  std::string address;      // The hardware address's raw bytes.
};

struct Address {
  int index = 0;  // Of the link that holds it.
  int family = 0;
  std::string text;
  int prefix = 0;
  unsigned flags = 0;  // IFA_F_*
};

}  // namespace facts
