#include "facts/connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace facts {

namespace {

// A row of the connection; addresssize of each address in its key.
template <typename Row, size_t addresssize = Row::keysize / 2 - 2>
Row rowof(const Connection& connection) {
  Row row{};
  unsigned char* at = row.key;
  for (const auto& [address, port] : {std::pair(connection.local, connection.localport),
                                      std::pair(connection.foreign, connection.foreignport)}) {
    std::memcpy(at, address, addresssize);
    at[addresssize] = static_cast<unsigned char>(port >> 8);
    at[addresssize + 1] = static_cast<unsigned char>(port);
    at += addresssize + 2;
  }
  row.state = static_cast<unsigned char>(connection.state);
  return row;
}

template <typename Row, size_t addresssize = Row::keysize / 2 - 2>
Connection connectionfrom(const Row& row, int family) {
  Connection connection;
  connection.family = family;
  const unsigned char* at = row.key;
  for (auto [address, port] : {std::pair(connection.local, &connection.localport),
                               std::pair(connection.foreign, &connection.foreignport)}) {
    std::memcpy(address, at, addresssize);
    *port = static_cast<unsigned short>(at[addresssize] << 8 | at[addresssize + 1]);
    at += addresssize + 2;
  }
  connection.state = row.state;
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
void sortrows(std::vector<Row>* rows) {
  const size_t count = rows->size();
  if (count < 2) return;
  unsigned char varies[Row::keysize] = {};
  const Row first = (*rows)[0];
  for (const Row& row : *rows) {
    for (size_t byte = 0; byte < Row::keysize; ++byte)
      varies[byte] |= row.key[byte] ^ first.key[byte];
  }
  std::vector<Row> moved(count);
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
void droprepeats(std::vector<Row>* rows) {
  size_t kept = 0;
  for (size_t i = 0; i < rows->size(); ++i) {
    const Row& row = (*rows)[i];
    if (kept > 0 && std::memcmp((*rows)[kept - 1].key, row.key, Row::keysize) == 0) {
      (*rows)[kept - 1] = row;
    } else {
      (*rows)[kept++] = row;
    }
  }
  rows->resize(kept);
}

}  // namespace

Connection connectionof(const Row4& row) { return connectionfrom(row, AF_INET); }

Connection connectionof(const Row6& row) {
  Connection connection = connectionfrom(row, AF_INET6);
  connection.scope = row.scope;
  return connection;
}

Connections gatherconnections(const ConnectionSource& source) {
  Connections table;
  const auto row = [&table](const Connection& connection) {
    if (!isknownstate(connection.state)) return;
    if (connection.family == AF_INET) {
      table.ipv4.push_back(rowof<Row4>(connection));
    } else {
      table.ipv6.push_back(rowof<Row6>(connection));
      table.ipv6.back().scope = connection.scope;
    }
  };
  if (source(AF_UNSPEC, row)) {
    table.ipv4whole = table.ipv6whole = true;
  } else {
    table.ipv6.clear();
    table.ipv4whole = table.ipv4.empty() && source(AF_INET, row);
    table.ipv6whole = source(AF_INET6, row);
  }
  sortrows(&table.ipv4);
  sortrows(&table.ipv6);
  droprepeats(&table.ipv4);
  droprepeats(&table.ipv6);
  return table;
}

}  // namespace facts
