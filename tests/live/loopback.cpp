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

void closewithreset(int fd) {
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
  ipv6_ = ipv6;
  listener_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length;
  if (ipv6) {
    const int no = 0;
    setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_any;
    length = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof v4;
  }
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4096) != 0) {
    return false;
  }
  length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
  return true;
}

bool Loopback::connect(bool fromipv6, LoopbackConnection* made) {
  const int client = socket(fromipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length;
  if (fromipv6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    v6.sin6_port = htons(port_);
    length = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4.sin_port = htons(port_);
    length = sizeof v4;
  }
  return join(client, reinterpret_cast<const sockaddr*>(&address), length, made);
}

bool Loopback::connectbetween(const std::string& from, const std::string& to) {
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{}, destination{};
  source.sin_family = destination.sin_family = AF_INET;
  destination.sin_port = htons(port_);
  if (client < 0 || inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
      inet_pton(AF_INET, to.c_str(), &destination.sin_addr) != 1 ||
      bind(client, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
    if (client >= 0) close(client);
    return false;
  }
  return join(client, reinterpret_cast<const sockaddr*>(&destination), sizeof destination, nullptr);
}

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
  if (made != nullptr) *made = connection;
  return true;
}

void Loopback::reset() {
  for (const LoopbackConnection& connection : connections) {
    closewithreset(connection.client);
    closewithreset(connection.server);
  }
  connections.clear();
}
