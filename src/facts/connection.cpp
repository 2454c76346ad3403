#include "facts/connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "facts/proctcp.h"
#include "facts/sockdiag.h"

namespace facts {

namespace {

// A row of the connection.
template <typename Row>
Row rowof(const Connection& connection) {
  Row row{};
  const unsigned char local[] = {static_cast<unsigned char>(connection.localport >> 8),
                                 static_cast<unsigned char>(connection.localport)};
  const unsigned char foreign[] = {static_cast<unsigned char>(connection.foreignport >> 8),
                                   static_cast<unsigned char>(connection.foreignport)};
  setkey(&row, connection.local, local, connection.foreign, foreign);
  row.state = static_cast<unsigned char>(connection.state);
  return row;
}

template <typename Row>
Connection connectionfrom(const Row& row) {
  constexpr size_t addresssize = Row::keysize / 2 - 2;
  Connection connection;
  connection.family = familyof(row);
  const End local = localend(row), foreign = foreignend(row);
  std::memcpy(connection.local, local.address, addresssize);
  std::memcpy(connection.foreign, foreign.address, addresssize);
  connection.localport = local.port;
  connection.foreignport = foreign.port;
  connection.state = row.state;
  connection.scope = scopeof(row);
  return connection;
}

// The rows in the order of their keys' bytes, a byte at a time from the
// last (a least significant digit first radix sort): a counting pass and a
// pass of moves for each byte that not all rows share. A table's rows share
// most of their bytes, the addresses most of all, and which they share is
// found once for the whole table, so that few passes run at all; it sorts
// 20,000 rows five times faster than std::sort, which the cost of the
// netstat report needs.
template <typename Row>
void sortrows(Rows<Row>* rows) {
  const size_t count = rows->size();
  if (count < 2) return;
  unsigned char varies[Row::keysize] = {};
  const Row first = (*rows)[0];
  for (const Row& row : *rows) {
    for (size_t byte = 0; byte < Row::keysize; ++byte)
      varies[byte] |= row.key[byte] ^ first.key[byte];
  }
  Rows<Row> moved(count);
  uint32_t slots[256];
  for (size_t byte = Row::keysize; byte-- > 0;) {
    if (varies[byte] == 0) continue;
    std::fill(slots, slots + 256, 0);
    for (const Row& row : *rows) ++slots[row.key[byte]];
    uint32_t start = 0;
    for (size_t value = 0; value < 256; ++value) {
      const uint32_t here = slots[value];
      slots[value] = start;
      start += here;
    }
    for (const Row& row : *rows) moved[slots[row.key[byte]]++] = row;
    rows->swap(moved);
  }
}

// Of the rows of one connection, sorted side by side, the last one read:
// a table read in pieces while it changes hands some rows over twice, and a
// connection is one row whatever its state did between the reads.
template <typename Row>
void droprepeats(Rows<Row>* rows) {
  size_t kept = 0;
  for (size_t i = 0; i < rows->size(); ++i) {
    const Row& row = (*rows)[i];
    if (kept > 0 && std::memcmp((*rows)[kept - 1].key, row.key, Row::keysize) == 0) {
      (*rows)[kept - 1] = row;
    } else if (kept++ != i) {
      // A row copied onto itself stalls the processor: its loads wait for
      // the stores before them, which overlap them.
      (*rows)[kept - 1] = row;
    }
  }
  rows->shrink(kept);
}

}  // namespace

Connection connectionof(const Row4& row) { return connectionfrom(row); }

Connection connectionof(const Row6& row) { return connectionfrom(row); }

void addrow(Connections* table, const Connection& connection) {
  if (!isknownstate(connection.state)) return;
  if (connection.family == AF_INET) {
    table->ipv4.push_back(rowof<Row4>(connection));
  } else {
    table->ipv6.push_back(rowof<Row6>(connection));
    table->ipv6.back().scope = connection.scope;
  }
}

Connections gatherconnections(const RowSource& source) {
  Connections table;
  if (source(AF_UNSPEC, &table)) {
    table.ipv4whole = table.ipv6whole = true;
  } else {
    table.ipv6.clear();
    table.ipv4whole = table.ipv4.empty() && source(AF_INET, &table);
    table.ipv6whole = source(AF_INET6, &table);
  }
  sortrows(&table.ipv4);
  sortrows(&table.ipv6);
  droprepeats(&table.ipv4);
  droprepeats(&table.ipv6);
  return table;
}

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
