#include "reports/netstat.h"

#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "facts/inettext.h"
#include "reports/pieces.h"

namespace reports {

namespace {

using facts::Connection;

// The kernel's TCP states, numbered from 1, in the Windows tool's words.
constexpr std::string_view statenames[] = {
    "ESTABLISHED", "SYN_SENT",   "SYN_RECEIVED", "FIN_WAIT_1", "FIN_WAIT_2", "TIME_WAIT",
    "CLOSED",      "CLOSE_WAIT", "LAST_ACK",     "LISTENING",  "CLOSING",    "SYN_RECEIVED"};

std::string_view statename(int state) {
  if (state < 1 || state > static_cast<int>(std::size(statenames))) return {};
  return statenames[state - 1];
}

// The last address written in a column and its text. A table names the same
// few addresses over and over, and copying the text costs much less than
// writing it anew.
struct Written {
  int family = 0;
  unsigned char address[16] = {};
  char text[1 + INET6_ADDRSTRLEN + 1] = {};  // "[", the longest IPv6, "]".
  size_t length = 0;
};

// "127.0.0.1:8080" or "[::1]:8080".
char* endpoint(int family, const unsigned char* address, unsigned short port, Written& last,
               char* out) {
  const size_t size = family == AF_INET ? 4 : 16;
  if (last.length == 0 || family != last.family || std::memcmp(address, last.address, size) != 0) {
    char* end = last.text;
    if (family == AF_INET) {
      end = facts::writeipv4(address, end);
    } else {
      *end++ = '[';
      end = facts::writeipv6(address, end);
      *end++ = ']';
    }
    last.family = family;
    std::memcpy(last.address, address, size);
    last.length = static_cast<size_t>(end - last.text);
  }
  std::memcpy(out, last.text, last.length);
  out += last.length;
  *out++ = ':';
  return std::to_chars(out, out + 5, port).ptr;
}

// A column of 22 characters and a blank. An endpoint too long for it ends
// the line, and the row goes on under the next column, so that the columns
// stay lined up and nothing is cut.
char* pad(const char* start, char* out, size_t nextcolumn) {
  const auto used = static_cast<size_t>(out - start);
  if (used < 23) {
    std::memset(out, ' ', 23 - used);
    return out + (23 - used);
  }
  *out++ = '\n';
  std::memset(out, ' ', nextcolumn);
  return out + nextcolumn;
}

char* copy(std::string_view words, char* out) {
  std::memcpy(out, words.data(), words.size());
  return out + words.size();
}

// The longest endpoint, "[" and IPv6 of 45 characters "]:" and a port of
// five digits; the longest row, such an endpoint in each column, each
// wrapped, and the longest state.
const size_t longestendpoint = 1 + (INET6_ADDRSTRLEN - 1) + 2 + 5;
const size_t longestrow = 9 + longestendpoint + 1 + 32 + longestendpoint + 1 + 55 + 12 + 1;

// The line that stands for a family's connections, or the rest of them,
// where they could not be read; no longer than a row.
constexpr std::string_view unavailable4 = "  TCP    IPv4 connections: unavailable\n";
constexpr std::string_view unavailable6 = "  TCP    IPv6 connections: unavailable\n";

char* formatrow(const Connection& connection, Written written[2], char* out) {
  const std::string_view state = statename(connection.state);
  if (state.empty()) return out;
  out = copy("  TCP    ", out);
  char* start = out;
  out = endpoint(connection.family, connection.local, connection.localport, written[0], out);
  out = pad(start, out, 32);
  start = out;
  out = endpoint(connection.family, connection.foreign, connection.foreignport, written[1], out);
  out = pad(start, out, 55);
  out = copy(state, out);
  *out++ = '\n';
  return out;
}

}  // namespace

void printnetstat(const ConnectionSource& source, std::ostream& out) {
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  // Rows are written into a buffer on the heap, where a short table touches
  // only the pages it fills.
  const std::unique_ptr<char[]> owned(new char[piece + longestrow]);
  char* const buffer = owned.get();
  char* end = buffer;
  Written written[2];
  const auto row = [&](const Connection& connection) {
    end = formatrow(connection, written, end);
    if (static_cast<size_t>(end - buffer) >= piece) {
      out.write(buffer, end - buffer);
      end = buffer;
    }
  };
  // Both families at once cost the kernel one walk of its table instead of
  // two. IPv4's rows go out as they come; IPv6's are held to follow them,
  // up to 1 MiB of them, some 20,000, past which IPv6 is asked for again on
  // its own, so that memory stays bounded however big the table.
  std::vector<Connection> held;
  const size_t holdable = (1u << 20) / sizeof(Connection);
  bool handed4 = false, toomany = false;
  const bool both = source(AF_UNSPEC, [&](const Connection& connection) {
    if (connection.family == AF_INET) {
      handed4 = true;
      row(connection);
    } else if (held.size() < holdable) {
      held.push_back(connection);
    } else {
      toomany = true;
    }
  });
  for (const int family : {AF_INET, AF_INET6}) {
    if (both && family == AF_INET) continue;
    if (both && !toomany) {
      for (const Connection& connection : held) row(connection);
      continue;
    }
    // Rows once written stand: where the dump of both failed after some
    // IPv4 ones, the rest of them are unavailable.
    const bool whole = !(family == AF_INET && handed4) && source(family, row);
    if (!whole) end = copy(family == AF_INET ? unavailable4 : unavailable6, end);
  }
  out.write(buffer, end - buffer);
  out << std::flush;
}

}  // namespace reports
