#include "reports/netstat.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace reports {

namespace {

using facts::Connection;

// The kernel's TCP states, numbered from 1, in the Windows tool's words.
const char* statename(int state) {
  static const char* const names[] = {"ESTABLISHED", "SYN_SENT",  "SYN_RECEIVED", "FIN_WAIT_1",
                                      "FIN_WAIT_2",  "TIME_WAIT", "CLOSED",       "CLOSE_WAIT",
                                      "LAST_ACK",    "LISTENING", "CLOSING",      "SYN_RECEIVED"};
  if (state < 1 || state > static_cast<int>(sizeof names / sizeof names[0])) return nullptr;
  return names[state - 1];
}

// Each writer puts its text at out and returns where the text ends: the
// rows go straight into the output buffer.
char* decimal(unsigned value, char* out) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// "127.0.0.1:8080" or "[::1]:8080". IPv4 is written by hand, since a big
// table spends much of its time here; IPv6 needs inet_ntop's shortening.
char* endpoint(int family, const unsigned char* address, unsigned short port, char* out) {
  if (family == AF_INET) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) *out++ = '.';
      out = decimal(address[i], out);
    }
  } else {
    *out++ = '[';
    inet_ntop(AF_INET6, address, out, INET6_ADDRSTRLEN);
    out += std::strlen(out);
    *out++ = ']';
  }
  *out++ = ':';
  return decimal(port, out);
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

char* text(const char* words, char* out) {
  const size_t length = std::strlen(words);
  std::memcpy(out, words, length);
  return out + length;
}

// The longest endpoint, "[" and IPv6 of 45 characters "]:" and a port of
// five digits; the longest row, such an endpoint in each column, each
// wrapped, and the longest state.
const size_t longestendpoint = 1 + (INET6_ADDRSTRLEN - 1) + 2 + 5;
const size_t longestrow = 9 + longestendpoint + 1 + 32 + longestendpoint + 1 + 55 + 12 + 1;

char* formatrow(const Connection& connection, char* out) {
  const char* state = statename(connection.state);
  if (state == nullptr) return out;
  out = text("  TCP    ", out);
  char* start = out;
  out = endpoint(connection.family, connection.local, connection.localport, out);
  out = pad(start, out, 32);
  start = out;
  out = endpoint(connection.family, connection.foreign, connection.foreignport, out);
  out = pad(start, out, 55);
  out = text(state, out);
  *out++ = '\n';
  return out;
}

}  // namespace

void printnetstat(const std::function<void(const facts::ConnectionSink&)>& source,
                  std::ostream& out) {
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  // Rows go out in chunks of about 64 KiB.
  char buffer[65536 + longestrow];
  char* end = buffer;
  source([&](const Connection& connection) {
    end = formatrow(connection, end);
    if (end - buffer >= 65536) {
      out.write(buffer, end - buffer);
      end = buffer;
    }
  });
  out.write(buffer, end - buffer);
  out << std::flush;
}

}  // namespace reports
