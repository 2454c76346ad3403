#include "reports/netstat.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "facts/inettext.h"
#include "facts/links.h"
#include "reports/batches.h"
#include "reports/unknown.h"

namespace reports {

namespace {

// The kernel's TCP states, numbered from 1, in the Windows tool's words.
constexpr std::string_view statenames[] = {
    "ESTABLISHED", "SYN_SENT",   "SYN_RECEIVED", "FIN_WAIT_1", "FIN_WAIT_2", "TIME_WAIT",
    "CLOSED",      "CLOSE_WAIT", "LAST_ACK",     "LISTENING",  "CLOSING",    "SYN_RECEIVED"};
static_assert(std::size(statenames) == facts::tcplaststate, "a name for each known state");

// The names, each in the room of the longest, which a row copies whole: a
// copy of a fixed size is a move or two, where one of the name's own size
// is a call.
constexpr size_t longeststate = 12;
struct StateTexts {
  char text[std::size(statenames)][longeststate];
  constexpr StateTexts() : text() {
    for (size_t state = 0; state < std::size(statenames); ++state) {
      for (size_t at = 0; at < statenames[state].size(); ++at)
        text[state][at] = statenames[state][at];
    }
  }
};

constexpr StateTexts statetexts;

// The longest endpoint: "[", an IPv6 address, "%" and a link's index,
// "]:" and a port.
constexpr size_t endpointbound = 1 + INET6_ADDRSTRLEN + 1 + 10 + 2 + 5;
// The room of an endpoint's text and the most blanks that pad it.
constexpr size_t endroom = endpointbound + 23;
// The longest row: "  TCP    ", two endpoints with their blanks, the
// longest state and the line's end; and room for the whole of an
// endpoint's room past the last one's.
constexpr size_t rowbound = 9 + 2 * endroom + 12 + 1;

// The last end written in a column and its text. A table names the same few
// addresses over and over, and the same few ports on one side, and copying
// the text costs much less than writing it anew.
struct Written {
  int family = 0;
  unsigned char address[16] = {};
  int scope = 0;
  // The address's text and what stands between it and the port.
  size_t length = 0;
  // The port, written after that, then the blanks.
  unsigned short port = 0;
  size_t padded = 0;
  char text[endroom] = {};
};

// "00" to "99", for a port two digits at a time.
struct Pairs {
  char text[100][2];
  constexpr Pairs() : text() {
    for (int value = 0; value < 100; ++value) {
      text[value][0] = static_cast<char>('0' + value / 10);
      text[value][1] = static_cast<char>('0' + value % 10);
    }
  }
};

constexpr Pairs pairs;

char* writeport(unsigned port, char* out) {
  const size_t length = port >= 10000 ? 5 : port >= 1000 ? 4 : port >= 100 ? 3 : port >= 10 ? 2 : 1;
  char* at = out + length;
  while (port >= 100) {
    at -= 2;
    std::memcpy(at, pairs.text[port % 100], 2);
    port /= 100;
  }
  if (port >= 10) {
    std::memcpy(at - 2, pairs.text[port], 2);
  } else {
    at[-1] = static_cast<char>('0' + port);
  }
  return out + length;
}

// The text of an end's address and what stands between it and the port,
// "127.0.0.1:", "[::1]:" or "[fe80::1%3]:" with the index of the link that a
// link-local address is on, where it is told, kept in last. Out of line:
// the rows of a table name the same few addresses, and the call for each
// row copies the text this keeps.
template <int family>
[[gnu::noinline]] void writeaddress(const unsigned char* address, int scope, Written& last) {
  constexpr size_t size = family == AF_INET ? 4 : 16;
  char* at = last.text;
  if (family == AF_INET6) *at++ = '[';
  at = facts::writeinet(family, address, at);
  if (scope != 0 && facts::islinklocal(family, address)) {
    *at++ = '%';
    at = std::to_chars(at, at + 10, static_cast<unsigned>(scope)).ptr;
  }
  if (family == AF_INET6) *at++ = ']';
  *at++ = ':';
  last.length = static_cast<size_t>(at - last.text);
  last.family = family;
  last.scope = scope;
  std::memcpy(last.address, address, size);
}

// "127.0.0.1:8080", "[::1]:8080" or "[fe80::1%3]:8080", then the blanks that
// pad it to 21 characters and two more, as the Windows tool writes its
// addresses: a longer one pushes the rest of its row to the right, and
// every row stays one line.
template <int family>
char* endpoint(facts::End end, int scope, Written& last, char* out) {
  constexpr size_t size = family == AF_INET ? 4 : 16;
  if (last.length == 0 || last.family != family || last.scope != scope ||
      std::memcmp(end.address, last.address, size) != 0) {
    writeaddress<family>(end.address, scope, last);
  } else if (last.port == end.port) {
    std::memcpy(out, last.text, sizeof last.text);
    return out + last.padded;
  }
  char* const at = writeport(end.port, last.text + last.length);
  const size_t used = static_cast<size_t>(at - last.text);
  std::memset(at, ' ', 23);
  last.port = end.port;
  last.padded = used + (used < 21 ? 23 - used : 2);
  // The whole of the text's room: out has room for it, and what follows
  // overwrites the rest.
  std::memcpy(out, last.text, sizeof last.text);
  return out + last.padded;
}

// The line that says a family's connections, or the rest of them, could not
// be read. It stands above the table, in three words, so that no reader of
// the table takes it for a row or for a part of one.
void unavailableline(int family, std::ostream& out) {
  out << (family == AF_INET ? "\nIPv4 connections: " : "\nIPv6 connections: ") << untold() << '\n';
}

// The row at out, which has room for rowbound characters; returns where
// it ends.
template <typename Row>
char* formatrow(const Row& row, Written written[2], char* out) {
  constexpr int family = facts::familyof(Row{});
  const int scope = facts::scopeof(row), state = row.state - 1;
  std::memcpy(out, "  TCP    ", 9);
  out = endpoint<family>(facts::localend(row), scope, written[0], out + 9);
  out = endpoint<family>(facts::foreignend(row), scope, written[1], out);
  std::memcpy(out, statetexts.text[state], longeststate);
  out += statenames[state].size();
  *out++ = '\n';
  return out;
}

// Rows written into one buffer, which goes out to the stream a batch at
// a time.
class RowText {
 public:
  explicit RowText(std::ostream& out) : out_(out), text_(new char[batch + rowbound]) {}
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;
  ~RowText() { out_.write(text_.get(), static_cast<std::streamsize>(used_)); }

  template <typename Row>
  void add(const facts::Rows<Row>& rows) {
    for (const Row& row : rows) {
      used_ = static_cast<size_t>(formatrow(row, written_, &text_[used_]) - text_.get());
      if (used_ < batch) continue;
      out_.write(text_.get(), static_cast<std::streamsize>(used_));
      used_ = 0;
    }
  }

 private:
  std::ostream& out_;
  std::unique_ptr<char[]> text_;
  size_t used_ = 0;
  Written written_[2];
};

}  // namespace

void printnetstat(const facts::Connections& table, std::ostream& out) {
  if (!table.ipv4whole) unavailableline(AF_INET, out);
  if (!table.ipv6whole) unavailableline(AF_INET6, out);
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  {
    RowText text(out);
    text.add(table.ipv4);
    text.add(table.ipv6);
  }
  out << std::flush;
}

}  // namespace reports
