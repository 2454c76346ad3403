// An open TCP connection, as the kernel's tables tell it.
#pragma once

#include <functional>

namespace facts {

struct Connection {
  int family = 0;  // AF_INET or AF_INET6
  unsigned char local[16] = {}, foreign[16] = {};
  unsigned short localport = 0, foreignport = 0;
  int state = 0;  // The kernel's TCP state, from 1 (ESTABLISHED).
};

// The kernel's TCP states run from ESTABLISHED (1) to NEW_SYN_RECV (12).
const int tcplisten = 10;
const int tcplaststate = 12;

// Connections are handed over one at a time, so that a big table is never
// held whole.
using ConnectionSink = std::function<void(const Connection&)>;

}  // namespace facts
