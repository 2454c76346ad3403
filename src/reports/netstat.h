// Active TCP connections, as the Windows netstat tool shows them by default:
// numeric, without listening sockets.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace reports {

struct Connection {
  std::string local;  // address:port, IPv6 as [address]:port
  std::string foreign;
  std::string state;  // In the Windows tool's words, such as ESTABLISHED.
};

// From /proc/net/tcp and /proc/net/tcp6.
std::vector<Connection> readconnections(const std::string& root);

void printnetstat(const std::vector<Connection>& connections, std::ostream& out);

}  // namespace reports
