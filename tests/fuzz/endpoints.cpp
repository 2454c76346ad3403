// The netstat table's endpoints, written by hand and copied while a column
// repeats them: every row must read as the plain form that glibc's inet_ntop and
// the layout's rules give, IPv4's rows before IPv6's. Each 35 bytes of input make a connection: a
// byte whose lowest bit picks IPv4, the local and the foreign address (an
// IPv4 one in its first 4 bytes), and a port.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "facts/connection.h"
#include "ntop.h"
#include "property.h"
#include "reports/netstat.h"

namespace {

std::string endpoint(int family, const unsigned char* address, unsigned short port) {
  const std::string text = referencetext(family, address);
  require(text != "?");
  const std::string host = family == AF_INET ? text : "[" + text + "]";
  return host + ":" + std::to_string(port);
}

// An endpoint padded to 21 characters, and two blanks.
std::string column(const std::string& endpoint) {
  return endpoint + std::string(endpoint.size() < 21 ? 23 - endpoint.size() : 2, ' ');
}

// The lines of a text, in the order of their bytes.
std::vector<std::string> sortedlines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<facts::Connection> connections;
  std::string rows[2];  // IPv4's, then IPv6's, each in any order.
  std::set<std::string> listed;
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
    const std::string row =
        "  TCP    " + column(endpoint(connection.family, connection.local, connection.localport)) +
        column(endpoint(connection.family, connection.foreign, connection.foreignport)) +
        "ESTABLISHED\n";
    // A connection handed over twice is listed once.
    if (listed.insert(row).second) rows[connection.family == AF_INET ? 0 : 1] += row;
  }
  std::ostringstream out;
  // Both families are handed over at once, in the input's order.
  reports::printnetstat(facts::gatherconnections([&](int family, facts::Connections* table) {
                          for (const facts::Connection& connection : connections) {
                            if (family == AF_UNSPEC || connection.family == family)
                              addrow(table, connection);
                          }
                          return true;
                        }),
                        out);
  const std::string heading =
      "\nActive Connections\n\n  Proto  Local Address          Foreign Address        State\n";
  const std::string table = out.str();
  require(table.compare(0, heading.size(), heading) == 0);
  // Each family's rows stand together, IPv4's first.
  const std::string shown = table.substr(heading.size());
  const size_t ipv4 = rows[0].size();
  require(sortedlines(shown.substr(0, ipv4)) == sortedlines(rows[0]));
  require(sortedlines(shown.substr(std::min(ipv4, shown.size()))) == sortedlines(rows[1]));
  return 0;
}
