/*
 * Turns the text of a kernel TCP table into Connection values, handed to a sink line by line.
 * procconnections picks the table of the family and reads it through tablelines, which feeds whole
 * lines to decodeproctcp. There both ends of a connection go through procendpoint, and a line that
 * does not parse is skipped without ending the rest.
 */
#include "facts/proctcp.h"

#include <netinet/in.h>

#include <cstdint>
#include <cstring>

#include "facts/files.h"
#include "facts/procnet.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// "0100007F:1F90": the address as 32-bit words in the kernel's byte order,
// each read back as one, then the port.
bool procendpoint(std::string_view text, int* family, unsigned char* address,
                  unsigned short* port) {
  const size_t colon = text.find(':');
  if (colon != 8 && colon != 32) return false;
  // Four hex digits must follow the colon, so the port always fits its 16 bits: "1F90" is 8080.
  if (text.size() != colon + 5) return false;
  for (size_t word = 0; word < colon / 8; ++word) {
    uint32_t value = 0;
    if (!hex32(text.substr(word * 8, 8), &value)) return false;
    std::memcpy(address + word * 4, &value, 4);
  }
  uint32_t value = 0;
  if (!hex32(text.substr(colon + 1), &value)) return false;
  *family = colon == 8 ? AF_INET : AF_INET6;
  *port = static_cast<unsigned short>(value);
  return true;
}

}  // namespace

void decodeproctcp(std::string_view text, const ConnectionSink& sink) {
  size_t taken = 0;
  for (size_t end; (end = text.find('\n', taken)) != std::string_view::npos; taken = end + 1) {
    // sl local_address rem_address st ...
    std::string_view line = text.substr(taken, end - taken);
    nextword(&line);
    const std::string_view local = nextword(&line), foreign = nextword(&line),
                           state = nextword(&line);
    Connection connection;
    int foreignfamily = 0;
    uint32_t statecode = 0;
    // The table's heading falls out here too, as "local_address" has no colon.
    if (!procendpoint(local, &connection.family, connection.local, &connection.localport) ||
        !procendpoint(foreign, &foreignfamily, connection.foreign, &connection.foreignport) ||
        foreignfamily != connection.family || state.size() != 2 || !hex32(state, &statecode)) {
      continue;
    }
    connection.state = static_cast<int>(statecode);
    if (isconnectionstate(connection.state)) sink(connection);
  }
}

Bytes tablelines(const ConnectionSink& sink) {
  // The sink is captured by value, as the returned ByteSink is called after this function has
  // returned.
  return linesof([sink](std::string_view lines) { decodeproctcp(lines, sink); });
}

bool procconnections(const Machine& machine, int family, const ConnectionSink& sink) {
  if (family != AF_INET && family != AF_INET6) return false;
  return readnettable(machine, family == AF_INET6 ? "tcp6" : "tcp", tablelines(sink));
}

}  // namespace facts
