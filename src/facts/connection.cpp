#include "facts/connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace facts {

bool listsbefore(const Connection& a, const Connection& b) {
  if (a.family != b.family) return a.family == AF_INET;
  const size_t size = a.family == AF_INET ? 4 : 16;
  if (const int local = std::memcmp(a.local, b.local, size); local != 0) return local < 0;
  if (a.localport != b.localport) return a.localport < b.localport;
  if (const int foreign = std::memcmp(a.foreign, b.foreign, size); foreign != 0) return foreign < 0;
  return a.foreignport < b.foreignport;
}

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
  } else {
    const auto row = [&table](const Connection& connection) { table.rows.push_back(connection); };
    table.ipv4whole = !handed4 && source(AF_INET, row);
    table.ipv6whole = source(AF_INET6, row);
  }
  std::sort(table.rows.begin(), table.rows.end(), listsbefore);
  return table;
}

}  // namespace facts
