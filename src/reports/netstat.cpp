#include "netstat.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>

#include "files.h"

namespace reports {

namespace {

// "0100007F:1F90" as "127.0.0.1:8080". The kernel writes the address as
// 32-bit words in its own byte order, so each word is read back as one.
std::string endpoint(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return "";
  const std::string hex = text.substr(0, colon), port = text.substr(colon + 1);
  if ((hex.size() != 8 && hex.size() != 32) || !ishex(hex) || !ishex(port, 4)) {
    return "";
  }
  unsigned char bytes[16];
  for (size_t word = 0; word < hex.size() / 8; ++word) {
    const uint32_t value =
        static_cast<uint32_t>(std::strtoul(hex.substr(word * 8, 8).c_str(), nullptr, 16));
    std::memcpy(bytes + word * 4, &value, 4);
  }
  char address[INET6_ADDRSTRLEN];
  const bool v4 = hex.size() == 8;
  inet_ntop(v4 ? AF_INET : AF_INET6, bytes, address, sizeof address);
  const std::string portnumber = std::to_string(std::strtoul(port.c_str(), nullptr, 16));
  return v4 ? std::string(address) + ":" + portnumber
            : "[" + std::string(address) + "]:" + portnumber;
}

// The kernel's TCP states, numbered from 1, in the Windows tool's words.
const char* statename(const std::string& hex) {
  static const char* const names[] = {"ESTABLISHED", "SYN_SENT",  "SYN_RECEIVED", "FIN_WAIT_1",
                                      "FIN_WAIT_2",  "TIME_WAIT", "CLOSED",       "CLOSE_WAIT",
                                      "LAST_ACK",    "LISTENING", "CLOSING",      "SYN_RECEIVED"};
  if (hex.size() != 2 || !ishex(hex)) return nullptr;
  const unsigned long state = std::strtoul(hex.c_str(), nullptr, 16);
  if (state < 1 || state > sizeof names / sizeof names[0]) return nullptr;
  return names[state - 1];
}

void readtable(const std::string& root, const std::string& path,
               std::vector<Connection>* connections) {
  const auto text = readtext(root, path);
  if (!text) return;
  // sl local_address rem_address st ...
  for (const std::string& line : splitlines(*text)) {
    const std::vector<std::string> field = words(line);
    if (field.size() < 4) continue;
    const char* state = statename(field[3]);
    const std::string local = endpoint(field[1]), foreign = endpoint(field[2]);
    if (state == nullptr || local.empty() || foreign.empty()) continue;
    if (std::strcmp(state, "LISTENING") == 0) continue;
    connections->push_back({local, foreign, state});
  }
}

}  // namespace

std::vector<Connection> readconnections(const std::string& root) {
  std::vector<Connection> connections;
  readtable(root, "/proc/net/tcp", &connections);
  readtable(root, "/proc/net/tcp6", &connections);
  return connections;
}

void printnetstat(const std::vector<Connection>& connections, std::ostream& out) {
  out << "\nActive Connections\n\n"
      << "  Proto  Local Address          Foreign Address        State\n";
  for (const Connection& connection : connections) {
    out << "  TCP    " << std::left << std::setw(22) << connection.local << ' ' << std::setw(22)
        << connection.foreign << ' ' << connection.state << '\n';
  }
  out << std::flush;
}

}  // namespace reports
