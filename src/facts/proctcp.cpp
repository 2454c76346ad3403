#include "facts/proctcp.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace facts {

namespace {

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

}  // namespace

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
    if (connection.state >= 1 && connection.state <= tcplaststate &&
        connection.state != tcplisten) {
      sink(connection);
    }
  }
  return taken;
}

// Hands whole lines to the decoder; a line cut by a read waits for the rest.
void readproctable(const std::string& path, const ConnectionSink& sink) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[65536];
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

void readproctcp(const std::string& root, const ConnectionSink& sink) {
  readproctable(root + "/proc/net/tcp", sink);
  readproctable(root + "/proc/net/tcp6", sink);
}

}  // namespace facts
