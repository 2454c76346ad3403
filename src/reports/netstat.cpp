#include "netstat.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "netlink.h"

namespace reports {

namespace {

const int listening = 10;  // TCP_LISTEN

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

// The next blank-separated word of a line, taken off its front.
std::string_view word(std::string_view* line) {
  const size_t start = line->find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    *line = {};
    return {};
  }
  line->remove_prefix(start);
  const size_t end = std::min(line->find_first_of(" \t"), line->size());
  const std::string_view result = line->substr(0, end);
  line->remove_prefix(end);
  return result;
}

bool hexvalue(std::string_view text, uint32_t* value) {
  if (text.empty() || text.size() > 8) return false;
  *value = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return false;
    *value = *value << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

// "0100007F:1F90": the address as 32-bit words in the kernel's byte order,
// each read back as one, then the port.
bool procendpoint(std::string_view text, int* family, unsigned char* address,
                  unsigned short* port) {
  const size_t colon = text.find(':');
  if (colon != 8 && colon != 32) return false;
  if (text.size() != colon + 5) return false;
  for (size_t word = 0; word < colon / 8; ++word) {
    uint32_t value = 0;
    if (!hexvalue(text.substr(word * 8, 8), &value)) return false;
    std::memcpy(address + word * 4, &value, 4);
  }
  uint32_t value = 0;
  if (!hexvalue(text.substr(colon + 1), &value)) return false;
  *family = colon == 8 ? AF_INET : AF_INET6;
  *port = static_cast<unsigned short>(value);
  return true;
}

// Hands whole lines to the decoder; a line cut by a read waits for the rest.
void readproctable(const std::string& path, const ConnectionSink& sink) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  static char buffer[65536];
  size_t held = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer + held, sizeof buffer - held);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += static_cast<size_t>(got);
    size_t taken = decodeproctcp(std::string_view(buffer, held), sink);
    // A line longer than the buffer is no table line; it is dropped.
    if (taken == 0 && held == sizeof buffer) taken = held;
    std::memmove(buffer, buffer + taken, held - taken);
    held -= taken;
  }
  close(fd);
}

}  // namespace

void decodesockdiag(std::string_view chunk, const ConnectionSink& sink) {
  eachmessage(chunk, [&](const nlmsghdr& message) {
    inet_diag_msg diag{};
    if (message.nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        message.nlmsg_len < NLMSG_LENGTH(sizeof diag)) {
      return;
    }
    std::memcpy(&diag, NLMSG_DATA(&message), sizeof diag);
    if (diag.idiag_family != AF_INET && diag.idiag_family != AF_INET6) return;
    if (diag.idiag_state == listening) return;
    Connection connection;
    connection.family = diag.idiag_family;
    const size_t size = diag.idiag_family == AF_INET ? 4 : 16;
    std::memcpy(connection.local, diag.id.idiag_src, size);
    std::memcpy(connection.foreign, diag.id.idiag_dst, size);
    connection.localport = ntohs(diag.id.idiag_sport);
    connection.foreignport = ntohs(diag.id.idiag_dport);
    connection.state = diag.idiag_state;
    sink(connection);
  });
}

size_t decodeproctcp(std::string_view text, const ConnectionSink& sink) {
  size_t taken = 0;
  for (size_t end; (end = text.find('\n', taken)) != std::string_view::npos; taken = end + 1) {
    // sl local_address rem_address st ...
    std::string_view line = text.substr(taken, end - taken);
    word(&line);
    const std::string_view local = word(&line), foreign = word(&line), state = word(&line);
    Connection connection;
    int foreignfamily = 0;
    uint32_t number = 0;
    if (!procendpoint(local, &connection.family, connection.local, &connection.localport) ||
        !procendpoint(foreign, &foreignfamily, connection.foreign, &connection.foreignport) ||
        foreignfamily != connection.family || state.size() != 2 || !hexvalue(state, &number)) {
      continue;
    }
    connection.state = static_cast<int>(number);
    if (connection.state != listening && statename(connection.state) != nullptr) sink(connection);
  }
  return taken;
}

bool diagdump(int family, const std::function<void(std::string_view chunk)>& chunk) {
  struct {
    nlmsghdr header;
    inet_diag_req_v2 body;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.sdiag_family = static_cast<unsigned char>(family);
  request.body.sdiag_protocol = IPPROTO_TCP;
  // Every state from ESTABLISHED to NEW_SYN_RECV, but for listening sockets.
  request.body.idiag_states = 0x1ffeu & ~(1u << listening);
  return netlinkdump(NETLINK_SOCK_DIAG, &request, sizeof request, chunk);
}

void readproctcp(const std::string& root, const ConnectionSink& sink) {
  readproctable(root + "/proc/net/tcp", sink);
  readproctable(root + "/proc/net/tcp6", sink);
}

void readconnections(const ConnectionSink& sink) {
  for (const int family : {AF_INET, AF_INET6}) {
    bool handed = false;
    const bool ok = diagdump(family, [&](std::string_view chunk) {
      decodesockdiag(chunk, [&](const Connection& connection) {
        handed = true;
        sink(connection);
      });
    });
    // Without sock_diag (a kernel built without it, a sandbox that refuses
    // it), the /proc table tells the same.
    if (!ok && !handed) readproctable(family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6", sink);
  }
}

void printnetstat(const std::function<void(const ConnectionSink&)>& source, std::ostream& out) {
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
