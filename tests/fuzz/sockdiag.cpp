// The sock_diag decoder, held to its inverse: each connection it hands
// over, written back as the kernel lays out the head of an inet_diag_msg
// (family and state, then the ports, the source and the destination),
// stands in the input, after the one handed over before it. A decoder that
// takes a field from another place, the far end for the near, or a port in
// the wrong byte order, breaks it, unless the input holds the same bytes in
// both places.
#include "facts/sockdiag.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "property.h"

namespace {

// Whether the head stands at the position in the input: its first two
// bytes, its ports and source, and its destination, each of the family's
// length.
bool standsat(std::string_view input, size_t at, const inet_diag_msg& head, size_t length) {
  const auto part = [&](size_t offset, size_t size) {
    return input.substr(at + offset, size) ==
           std::string_view(reinterpret_cast<const char*>(&head) + offset, size);
  };
  const size_t ports = offsetof(inet_diag_msg, id) + offsetof(inet_diag_sockid, idiag_sport);
  const size_t destination = offsetof(inet_diag_msg, id) + offsetof(inet_diag_sockid, idiag_dst);
  return at + sizeof head <= input.size() && part(0, 2) && part(ports, 4 + length) &&
         part(destination, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t after = 0;
  facts::decodesockdiag(input, [&](const facts::Connection& connection) {
    require(facts::isconnectionstate(connection.state));
    inet_diag_msg head{};
    head.idiag_family = static_cast<uint8_t>(connection.family);
    head.idiag_state = static_cast<uint8_t>(connection.state);
    head.id.idiag_sport = htons(connection.localport);
    head.id.idiag_dport = htons(connection.foreignport);
    const size_t length = connection.family == AF_INET ? 4 : 16;
    std::memcpy(head.id.idiag_src, connection.local, length);
    std::memcpy(head.id.idiag_dst, connection.foreign, length);
    size_t at = after;
    while (at < input.size() && !standsat(input, at, head, length)) ++at;
    require(at < input.size());
    after = at + 1;
  });
  return 0;
}
