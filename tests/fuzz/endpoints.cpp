// The netstat table's endpoints, written by hand and copied while a column
// repeats them: every row must read as the plain form that inet_ntop and
// the layout's rules give. Each 35 bytes of input make a connection: a
// byte whose lowest bit picks IPv4, the local and the foreign address (an
// IPv4 one in its first 4 bytes), and a port.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "facts/connection.h"
#include "property.h"
#include "reports/netstat.h"

namespace {

std::string endpoint(int family, const unsigned char* address, unsigned short port) {
  char text[INET6_ADDRSTRLEN] = "";
  require(inet_ntop(family, address, text, sizeof text) != nullptr);
  const std::string host = family == AF_INET ? text : "[" + std::string(text) + "]";
  return host + ":" + std::to_string(port);
}

// An endpoint and the blanks after it, or, where it is too long for its
// column of 22, the end of the line and the blanks up to the next column.
std::string column(const std::string& endpoint, size_t next) {
  return endpoint.size() < 23 ? endpoint + std::string(23 - endpoint.size(), ' ')
                              : endpoint + "\n" + std::string(next, ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<facts::Connection> connections;
  std::string rows[2];  // IPv4's, then IPv6's.
  for (size_t at = 0; at + 35 <= size; at += 35) {
    facts::Connection connection;
    connection.family = (data[at] & 1) != 0 ? AF_INET : AF_INET6;
    const size_t length = connection.family == AF_INET ? 4 : 16;
    std::memcpy(connection.local, data + at + 1, length);
    std::memcpy(connection.foreign, data + at + 17, length);
    connection.localport = static_cast<unsigned short>(data[at + 33] << 8 | data[at + 34]);
    connection.foreignport = static_cast<unsigned short>(connection.localport ^ 0x5a5a);
    connection.state = 1;
    connections.push_back(connection);
    rows[connection.family == AF_INET ? 0 : 1] +=
        "  TCP    " +
        column(endpoint(connection.family, connection.local, connection.localport), 32) +
        column(endpoint(connection.family, connection.foreign, connection.foreignport), 55) +
        "ESTABLISHED\n";
  }
  std::ostringstream out;
  // Both families are handed over at once, in the input's order, or each
  // on its own; the table lists IPv4's rows, then IPv6's, each in order.
  reports::printnetstat(
      facts::gatherconnections([&](int family, const facts::ConnectionSink& sink) {
        for (const facts::Connection& connection : connections) {
          if (family == AF_UNSPEC || connection.family == family) sink(connection);
        }
        return true;
      }),
      out);
  require(out.str() ==
          "\nActive Connections\n\n  Proto  Local Address          Foreign Address        State\n" +
              rows[0] + rows[1]);
  return 0;
}
