#include "facts/netlink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace facts {

bool receivedump(const Receive& receive, const std::function<void(std::string_view chunk)>& chunk) {
  // The kernel fills at most 32 KiB a read during a dump.
  alignas(nlmsghdr) static char buffer[32768];
  bool ok = true;
  for (bool done = false; ok && !done;) {
    const ssize_t got = receive(buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // An answer longer than the buffer was cut: what is missing would go
    // unseen, so the dump fails.
    if (got <= 0 || static_cast<size_t>(got) > sizeof buffer) return false;
    const std::string_view bytes(buffer, static_cast<size_t>(got));
    eachmessage(bytes, [&](const nlmsghdr& message) {
      if (message.nlmsg_type == NLMSG_ERROR) {
        // An acknowledgement carries error 0; anything else is a failure.
        int error = -1;
        if (message.nlmsg_len >= NLMSG_LENGTH(sizeof error)) {
          std::memcpy(&error, NLMSG_DATA(&message), sizeof error);
        }
        ok = ok && error == 0;
        done = true;
      } else if (message.nlmsg_type == NLMSG_DONE) {
        // A dump that failed part way ends with the negative error here.
        int error = 0;
        if (message.nlmsg_len >= NLMSG_LENGTH(sizeof error)) {
          std::memcpy(&error, NLMSG_DATA(&message), sizeof error);
        }
        ok = ok && error >= 0;
        done = true;
      }
    });
    if (ok) chunk(bytes);
  }
  return ok;
}

bool netlinkdump(int protocol, const void* request, size_t size,
                 const std::function<void(std::string_view chunk)>& chunk) {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd < 0) return false;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  bool ok = sendto(fd, request, size, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
            static_cast<ssize_t>(size);
  // With MSG_TRUNC the answer is the message's whole length, even where the
  // buffer held less of it.
  ok = ok &&
       receivedump([fd](void* buffer, size_t room) { return recv(fd, buffer, room, MSG_TRUNC); },
                   chunk);
  close(fd);
  return ok;
}

void eachmessage(std::string_view bytes, const std::function<void(const nlmsghdr&)>& message) {
  while (bytes.size() >= sizeof(nlmsghdr)) {
    nlmsghdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > bytes.size()) return;
    message(*reinterpret_cast<const nlmsghdr*>(bytes.data()));
    const size_t step = NLMSG_ALIGN(header.nlmsg_len);
    if (step >= bytes.size()) return;
    bytes.remove_prefix(step);
  }
}

std::string_view attributes(const nlmsghdr& message, size_t header) {
  const size_t start = NLMSG_LENGTH(NLMSG_ALIGN(header));
  if (message.nlmsg_len < start) return {};
  return {reinterpret_cast<const char*>(&message) + start, message.nlmsg_len - start};
}

void eachattribute(std::string_view bytes,
                   const std::function<void(unsigned short type, std::string_view payload)>& one) {
  while (bytes.size() >= NLA_HDRLEN) {
    nlattr attribute;
    std::memcpy(&attribute, bytes.data(), sizeof attribute);
    if (attribute.nla_len < NLA_HDRLEN || attribute.nla_len > bytes.size()) return;
    one(attribute.nla_type & NLA_TYPE_MASK,
        bytes.substr(NLA_HDRLEN, attribute.nla_len - NLA_HDRLEN));
    const size_t step = NLA_ALIGN(attribute.nla_len);
    if (step >= bytes.size()) return;
    bytes.remove_prefix(step);
  }
}

}  // namespace facts
