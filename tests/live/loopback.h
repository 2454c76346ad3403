// Loopback TCP connections held open by a test, in the calling process's
// network namespace.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

struct LoopbackConnection {
  int client = -1, server = -1;
  std::string clientend, serverend;  // As the reports write them.
};

class Loopback {
 public:
  ~Loopback();
  // Listens on 127.0.0.1, or on [::] for IPv6 (which also takes IPv4 through
  // mapped addresses); false when the address cannot be had.
  bool listen(bool ipv6);
  // Listens on an address of the machine's own, of either family.
  bool listenon(const std::string& address);
  // Connects to the listener from 127.0.0.1 or [::1], and accepts.
  bool connect(bool fromipv6, LoopbackConnection* made);
  // Connects from one address of the machine's to another that the listener
  // takes, both of one family: such as 127.1.0.1 to 127.2.0.1 through the
  // IPv6 listener, which takes every address, or 2001:db8:1::2 to
  // 2001:db8:3::2 in a namespace that holds both.
  bool connectbetween(const std::string& from, const std::string& to,
                      LoopbackConnection* made = nullptr);
  // Closes every connection with a reset, so that none is left waiting.
  void reset();

  std::vector<LoopbackConnection> connections;

 private:
  bool bound(const sockaddr_storage& address, socklen_t length, bool dualstack);
  bool join(int client, const sockaddr* to, socklen_t length, LoopbackConnection* made);

  int listener_ = -1;
  unsigned short port_ = 0;
};
