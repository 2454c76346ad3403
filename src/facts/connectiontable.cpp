#include "facts/connectiontable.h"

#include <string_view>

#include "facts/proctcp.h"
#include "facts/sockdiag.h"

namespace facts {

namespace {

size_t rows(const Connections& table) { return table.ipv4.size() + table.ipv6.size(); }

}  // namespace

Connections readconnections(const Machine& machine, bool* refused) {
  return gatherconnections([&machine, refused](int family, Connections* table) {
    if (!*refused) {
      const size_t before = rows(*table);
      const Dumped how = connectiondump(
          machine, family, [table](std::string_view chunk) { decodesockdiag(chunk, table); });
      if (how != Dumped::failed) return true;
      if (rows(*table) != before) return false;
      *refused = true;
    }
    return procconnections(machine, family,
                           [table](const Connection& connection) { addrow(table, connection); });
  });
}

}  // namespace facts
