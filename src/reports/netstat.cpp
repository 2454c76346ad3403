#include "reports/netstat.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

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

void decimal(unsigned value, std::string* out) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out += digits[--count];
}

// "127.0.0.1:8080" or "[::1]:8080". IPv4 is written by hand, since a big
// table spends much of its time here; IPv6 needs inet_ntop's shortening.
void endpoint(int family, const unsigned char* address, unsigned short port, std::string* out) {
  if (family == AF_INET) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) *out += '.';
      decimal(address[i], out);
    }
  } else {
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, address, text, sizeof text);
    *out += '[';
    *out += text;
    *out += ']';
  }
  *out += ':';
  decimal(port, out);
}

// A column of 22 characters and a blank. An endpoint too long for it ends
// the line, and the row goes on under the next column, so that the columns
// stay lined up and nothing is cut.
void pad(size_t start, size_t nextcolumn, std::string* out) {
  const size_t used = out->size() - start;
  if (used < 23) {
    out->append(23 - used, ' ');
  } else {
    *out += '\n';
    out->append(nextcolumn, ' ');
  }
}

void formatrow(const Connection& connection, std::string* out) {
  const char* state = statename(connection.state);
  if (state == nullptr) return;
  *out += "  TCP    ";
  size_t start = out->size();
  endpoint(connection.family, connection.local, connection.localport, out);
  pad(start, 32, out);
  start = out->size();
  endpoint(connection.family, connection.foreign, connection.foreignport, out);
  pad(start, 55, out);
  *out += state;
  *out += '\n';
}

}  // namespace

void printnetstat(const std::function<void(const facts::ConnectionSink&)>& source,
                  std::ostream& out) {
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  // Rows go out in chunks of about 64 KiB.
  std::string chunk;
  chunk.reserve(65536 + 256);
  source([&](const Connection& connection) {
    formatrow(connection, &chunk);
    if (chunk.size() >= 65536) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  });
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  out << std::flush;
}

}  // namespace reports
