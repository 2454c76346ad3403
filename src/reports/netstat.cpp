#include "reports/netstat.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "facts/inettext.h"
#include "facts/links.h"
#include "reports/batches.h"
#include "reports/unknown.h"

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
  int scope = 0;
  std::string text;
};

// "127.0.0.1:8080", "[::1]:8080", or "[fe80::1%3]:8080" with the index of
// the link that a link-local address is on, where it is told.
void endpoint(int family, const unsigned char* address, int scope, unsigned short port,
              Written& last, std::string& out) {
  const size_t size = family == AF_INET ? 4 : 16;
  if (last.text.empty() || family != last.family || scope != last.scope ||
      std::memcmp(address, last.address, size) != 0) {
    last.text.clear();
    if (family == AF_INET6) last.text += '[';
    facts::appendinet(last.text, family, address);
    if (scope != 0 && facts::islinklocal(family, address)) {
      last.text += '%';
      last.text += std::to_string(scope);
    }
    if (family == AF_INET6) last.text += ']';
    last.family = family;
    last.scope = scope;
    std::memcpy(last.address, address, size);
  }
  out += last.text;
  out += ':';
  char digits[5];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, port).ptr);
}

// A field padded to 21 characters from start, and two blanks after it, as
// the Windows tool writes its addresses: a longer one pushes the rest of
// its row to the right, and every row stays one line.
void pad(size_t start, std::string& out) {
  const size_t used = out.size() - start;
  out.append(used < 21 ? 23 - used : 2, ' ');
}

// The line that says a family's connections, or the rest of them, could not
// be read. It stands above the table, in three words, so that no reader of
// the table takes it for a row or for a part of one.
void unavailableline(int family, std::ostream& out) {
  out << (family == AF_INET ? "\nIPv4 connections: " : "\nIPv6 connections: ") << untold() << '\n';
}

void formatrow(const Connection& connection, Written written[2], std::string& out) {
  const std::string_view state = statename(connection.state);
  if (state.empty()) return;
  out += "  TCP    ";
  size_t start = out.size();
  endpoint(connection.family, connection.local, connection.scope, connection.localport, written[0],
           out);
  pad(start, out);
  start = out.size();
  endpoint(connection.family, connection.foreign, connection.scope, connection.foreignport,
           written[1], out);
  pad(start, out);
  out += state;
  out += '\n';
}

}  // namespace

void printnetstat(const facts::Connections& table, std::ostream& out) {
  if (!table.ipv4whole) unavailableline(AF_INET, out);
  if (!table.ipv6whole) unavailableline(AF_INET6, out);
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  std::string text;
  text.reserve(batch + 4096);
  Written written[2];
  for (const facts::Row4& row : table.ipv4) {
    formatrow(facts::connectionof(row), written, text);
    writebatch(text, out);
  }
  for (const facts::Row6& row : table.ipv6) {
    formatrow(facts::connectionof(row), written, text);
    writebatch(text, out);
  }
  out << text << std::flush;
}

}  // namespace reports
