#include "reports/netstat.h"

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

char* ipv4(const unsigned char* address, char* out) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *out++ = '.';
    out = decimal(address[i], out);
  }
  return out;
}

char* hex(unsigned value, char* out) {
  static const char digits[] = "0123456789abcdef";
  int shift = 12;
  while (shift > 0 && (value >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) *out++ = digits[(value >> shift) & 0xf];
  return out;
}

// IPv6 as inet_ntop writes it: the longest run of two or more zero groups
// (the first of equal runs) shortened to "::", and an IPv4 address mapped
// or embedded after "::" or "::ffff:" written with dots. Written by hand,
// since inet_ntop formats each group through sprintf and a big table spends
// much of its time here.
char* ipv6(const unsigned char* address, char* out) {
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = address[2 * i] << 8 | address[2 * i + 1];
  int best = -1, bestlength = 0;
  for (int i = 0; i < 8;) {
    int length = 0;
    while (i + length < 8 && groups[i + length] == 0) ++length;
    if (length > bestlength) {
      best = i;
      bestlength = length;
    }
    i += length > 0 ? length : 1;
  }
  if (bestlength < 2) best = -1;
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      *out++ = ':';
      i += bestlength - 1;
      continue;
    }
    if (i > 0) *out++ = ':';
    if (i == 6 && best == 0 && (bestlength == 6 || (bestlength == 5 && groups[5] == 0xffff))) {
      return ipv4(address + 12, out);
    }
    out = hex(groups[i], out);
  }
  if (best != -1 && best + bestlength == 8) *out++ = ':';
  return out;
}

// "127.0.0.1:8080" or "[::1]:8080".
char* endpoint(int family, const unsigned char* address, unsigned short port, char* out) {
  if (family == AF_INET) {
    out = ipv4(address, out);
  } else {
    *out++ = '[';
    out = ipv6(address, out);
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
