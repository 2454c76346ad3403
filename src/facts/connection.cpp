#include "facts/connection.h"

#include <sys/socket.h>

namespace facts {

Connections gatherconnections(const ConnectionSource& source) {
  Connections table;
  std::vector<Connection> ipv6;
  bool handed4 = false;
  const bool both = source(AF_UNSPEC, [&](const Connection& connection) {
    if (connection.family == AF_INET) {
      handed4 = true;
      table.rows.push_back(connection);
    } else {
      ipv6.push_back(connection);
    }
  });
  if (both) {
    table.rows.insert(table.rows.end(), ipv6.begin(), ipv6.end());
    table.ipv4whole = table.ipv6whole = true;
    return table;
  }
  const auto row = [&table](const Connection& connection) { table.rows.push_back(connection); };
  table.ipv4whole = !handed4 && source(AF_INET, row);
  table.ipv6whole = source(AF_INET6, row);
  return table;
}

}  // namespace facts
