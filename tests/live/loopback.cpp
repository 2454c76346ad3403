/*
 * Makes real TCP connections inside one process and keeps both ends open. A listen call comes
 * first: it binds a socket to a port the kernel picks and stores both for the connect calls, which
 * aim at that port. Each connect call prepares a client socket and hands it to join(), which
 * connects, accepts the other end and records the pair in connections. That list owns the
 * descriptors until reset() or the destructor closes them.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

std::string endtext(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4.sin_port));
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
  return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6.sin6_port));
}

std::string localend(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return endtext(address);
}

// The address and port as a socket address of their family; 0 where the
// text is no address.
socklen_t socketaddress(const std::string& text, unsigned short port, sockaddr_storage* address) {
  *address = {};
  // Both references view the same zeroed storage. A failed IPv4 parse writes nothing to it, so the
  // IPv6 attempt still starts from zeros.
  auto& v4 = reinterpret_cast<sockaddr_in&>(*address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(*address);
  if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    return sizeof v4;
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    return sizeof v6;
  }
  return 0;
}

void closewithreset(int fd) {
  // Lingering switched on with a time of zero makes close() send a reset and skip TIME_WAIT.
  const linger abort{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(fd);
}

}  // namespace

Loopback::~Loopback() {
  reset();
  if (listener_ >= 0) close(listener_);
}

bool Loopback::listen(bool ipv6) {
  sockaddr_storage address{};
  // Port 0 leaves the choice to the kernel; bound() reads back which one it took.
  const socklen_t length = socketaddress(ipv6 ? "::" : "127.0.0.1", 0, &address);
  return bound(address, length, ipv6);
}

bool Loopback::listenon(const std::string& text) {
  sockaddr_storage address{};
  const socklen_t length = socketaddress(text, 0, &address);
  return length != 0 && bound(address, length, false);
}

bool Loopback::bound(const sockaddr_storage& address, socklen_t length, bool dualstack) {
  // Stored before anything else can fail, so that the destructor closes the socket even when bind
  // or listen refuses.
  listener_ = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  if (address.ss_family == AF_INET6) {
    // Set explicitly, since the default is a system setting, and before bind, after which Linux
    // refuses the change.
    const int only = dualstack ? 0 : 1;
    setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
  }
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4096) != 0) {
    return false;
  }
  sockaddr_storage own{};
  socklen_t ownlength = sizeof own;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&own), &ownlength);
  port_ = ntohs(own.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(own).sin_port
                                         : reinterpret_cast<sockaddr_in6&>(own).sin6_port);
  return true;
}

bool Loopback::connect(bool fromipv6, LoopbackConnection* made) {
  sockaddr_storage address{};
  const socklen_t length = socketaddress(fromipv6 ? "::1" : "127.0.0.1", port_, &address);
  const int client = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return join(client, reinterpret_cast<const sockaddr*>(&address), length, made);
}

bool Loopback::connectbetween(const std::string& from, const std::string& to,
                              LoopbackConnection* made) {
  sockaddr_storage source{}, destination{};
  const socklen_t sourcelength = socketaddress(from, 0, &source);
  const socklen_t length = socketaddress(to, port_, &destination);
  if (sourcelength == 0 || length == 0 || source.ss_family != destination.ss_family) return false;
  const int client = socket(source.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0 || bind(client, reinterpret_cast<const sockaddr*>(&source), sourcelength) != 0) {
    if (client >= 0) close(client);
    return false;
  }
  return join(client, reinterpret_cast<const sockaddr*>(&destination), length, made);
}

// Takes over client and closes it on failure. One thread can do both halves: the kernel completes
// the handshake from the listen backlog, so connect returns before accept4 is called.
bool Loopback::join(int client, const sockaddr* to, socklen_t length, LoopbackConnection* made) {
  LoopbackConnection connection;
  connection.client = client;
  if (client < 0 || ::connect(client, to, length) != 0) {
    if (client >= 0) close(client);
    return false;
  }
  connection.server = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection.server < 0) {
    closewithreset(connection.client);
    return false;
  }
  connection.clientend = localend(connection.client);
  connection.serverend = localend(connection.server);
  connections.push_back(connection);
  // The caller's copy shares the descriptor numbers, which stop being valid at reset().
  if (made != nullptr) *made = connection;
  return true;
}

void Loopback::reset() {
  for (const LoopbackConnection& connection : connections) {
    closewithreset(connection.client);
    closewithreset(connection.server);
  }
  // Emptied so that the destructor's own reset() closes nothing twice; the listener stays open for
  // further connections.
  connections.clear();
}
